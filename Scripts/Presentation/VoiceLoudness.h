// Loudness of a voice for the talking-face components: the RMS of the most recent output samples
// of channel 0 times a gain, clamped to 0..1, and the mouth (or jaw) target that follows it and
// drops to 0 only after a short silence. A source that is missing or not playing is silence.
#pragma once

#include <span>

namespace platform {
class AudioSource;
}

class VoiceLoudness {
public:
    // Fills `buffer` with the latest samples of channel 0 (its size is the divisor of the mean).
    static float Measure(const platform::AudioSource* source, std::span<float> buffer, float sensitivity);

    // Target of an opening driven by loudness `v`: `scale` x v while the voice is at or above
    // `threshold`, and for `decayDelay` seconds of quieter voice after that (`silenceTimer` counts
    // them); 0 once the silence has lasted `decayDelay`.
    static float HoldTarget(float v, float threshold, float decayDelay, float deltaTime, float scale,
                            float& silenceTimer);
};
