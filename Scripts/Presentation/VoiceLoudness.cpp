/*
 * Turns the current output of an audio source into a 0..1 loudness and an opening target; the only
 * state, the silence timer, belongs to the caller.
 */
#include "Scripts/Presentation/VoiceLoudness.h"

#include <cmath>

#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Maths.h"

using namespace platform;

float VoiceLoudness::Measure(const AudioSource* source, std::span<float> buffer, float sensitivity) {
    if (!source || !source->isPlaying() || buffer.empty()) return 0.0f;
    source->GetOutputData(buffer, 0);
    float sum = 0.0f;
    for (float s : buffer) sum += s * s;
    // Samples 0.5 and -0.5 give an RMS of 0.5; a sensitivity of 4 makes 2, clamped to 1.
    const float rms = std::sqrt(sum / static_cast<float>(buffer.size()));
    return Clamp01(rms * sensitivity);
}

float VoiceLoudness::HoldTarget(float v, float threshold, float decayDelay, float deltaTime, float scale,
                                float& silenceTimer) {
    if (v >= threshold) {
        silenceTimer = 0.0f;
        return scale * v;
    }
    // With a delay of 0.25 and frames of 0.125, the first quiet frame still follows `v` and the
    // second returns 0.
    silenceTimer += deltaTime;
    return silenceTimer < decayDelay ? scale * v : 0.0f;
}
