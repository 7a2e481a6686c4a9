// The WAV reader on any bytes: a clear error or a clip whose sample data matches its header.
#include <cmath>
#include <span>

#include "FuzzSupport.h"
#include "Platform/Audio/AudioClip.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    AudioClipResult result = AudioClip::FromWav(std::span<const uint8_t>(data, size), "fuzz");
    if (!result) {
        // A refusal must name its reason, because None together with no clip would leave the
        // caller nothing to report.
        fuzz::Require(WavErrorOf(result.error()) != WavError::None, "no clip and no error");
        return 0;
    }
    // Success only says that the result holds a pointer; the pointer itself must be set before the
    // next line dereferences it.
    fuzz::Require(*result != nullptr, "a clip that is null");
    const AudioClip& clip = **result;
    fuzz::Require(clip.channels() >= 1 && clip.frequency() > 0, "a clip without channels or rate");
    for (int c = 0; c < clip.channels(); ++c) {
        const auto samples = clip.ChannelData(c);
        // The clip's sample count is per channel, so every channel must match it alone.
        fuzz::Require(samples.size() == static_cast<size_t>(clip.samples()), "channel length");
        for (float s : samples) fuzz::Require(std::isfinite(s), "a sample that is not a number");
    }
    return 0;
}
