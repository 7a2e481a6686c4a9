// Synthetic voices for the talking-face tests. At 32768 Hz one frame of the fixed clock (1/64 s)
// plays exactly 512 samples, the window the faces measure, so frame n of playback sees block n
// alone. Each block is silence or a sine of 32-sample period (16 whole periods per window), whose
// RMS is amplitude / sqrt(2).
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/Audio/AudioClip.h"

namespace face_tests {

constexpr int kRate = 32768;
constexpr int kBlock = 512;

// Amplitude whose window gives loudness `v` at sensitivity 20 (v below 1).
inline float AmplitudeFor(float v) {
    return v / 20.0f * std::sqrt(2.0f);
}

// One block per entry: the sine amplitude (0 for silence).
inline std::shared_ptr<platform::AudioClip> BlocksClip(const std::vector<float>& amplitudes) {
    std::vector<float> samples;
    samples.reserve(amplitudes.size() * kBlock);
    for (float a : amplitudes)
        for (int i = 0; i < kBlock; ++i)
            samples.push_back(a * std::sin(2.0f * 3.14159265358979f * static_cast<float>(i) / 32.0f));
    return platform::AudioClip::Create("Synthetic", kRate, {samples});
}

// `count` blocks of the same amplitude, then `silentBlocks` of silence.
inline std::shared_ptr<platform::AudioClip> BurstClip(float amplitude, int count, int silentBlocks) {
    std::vector<float> a(static_cast<size_t>(count), amplitude);
    a.insert(a.end(), static_cast<size_t>(silentBlocks), 0.0f);
    return BlocksClip(a);
}

// The mouth (or jaw) smoothing of the faces, one frame.
inline float Smooth(float current, float target, float dt, float tau) {
    float k = tau <= 0.0001f ? 1.0f : std::min(1.0f, std::max(0.0f, dt / tau));
    return current + (target - current) * k;
}

}  // namespace face_tests
