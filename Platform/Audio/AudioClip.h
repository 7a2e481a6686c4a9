// `AudioClip`: PCM sound held in memory as floats, one array per channel (mono or stereo).
//
// Clips come from WAV files (RIFF/WAVE): PCM 8-bit unsigned, PCM 16-bit signed and 32-bit float,
// as plain format chunks or as the extensible format with those sub-formats. Anything else, and
// every malformed file (too short, wrong magic, a chunk size that runs past the file or the RIFF
// size, a format chunk that does not add up, a data size that is not a whole number of frames), is
// an error value, never a partial clip. Non-finite float samples read as 0.
//
// `Load(name)` / `Find(name)` read `<assets>/Audio/<name>.wav` once and keep the clip by name for
// the rest of the process; failures are logged as errors and give null (and are not cached).
// `Register` puts a clip made in code (tests, generated sounds) under its name.
// A clip is shared (`std::shared_ptr`) and never changes after it is made.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Resources/AssetValue.h"

namespace platform {

enum class WavError {
    None,
    FileNotReadable,
    TooShort,           // fewer bytes than a RIFF header
    NotRiff,            // no "RIFF" magic
    NotWave,            // RIFF, but not "WAVE"
    BadChunkSize,       // the RIFF size or a chunk size does not fit the file
    MissingFormat,      // no "fmt " chunk
    MissingData,        // no "data" chunk
    BadFormatChunk,     // a format chunk too short for its kind
    UnsupportedFormat,  // a format code other than PCM and float (also inside the extensible form)
    UnsupportedChannels,
    UnsupportedBitDepth,
    BadBlockAlign,  // block align differs from channels x bytes per sample
    BadSampleRate,  // 0 or above 1,000,000 Hz
    BadDataSize,    // data that is not a whole number of frames, or too many frames
};

const char* WavErrorText(WavError e);

class AudioClip;

struct AudioClipResult {
    std::shared_ptr<AudioClip> clip;
    WavError error = WavError::None;
    explicit operator bool() const { return clip != nullptr; }
};

class AudioClip {
public:
    AudioClip() = default;

    const std::string& name() const { return name_; }
    int channels() const { return static_cast<int>(data_.size()); }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    int samples() const { return frames_; }
    // Seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    // One sample; 0 outside the clip or for a channel it does not have.
    float Sample(int channel, int frame) const {
        if (channel < 0 || channel >= channels() || frame < 0 || frame >= frames_) return 0.0f;
        return data_[static_cast<size_t>(channel)][static_cast<size_t>(frame)];
    }
    std::span<const float> ChannelData(int channel) const {
        if (channel < 0 || channel >= channels()) return {};
        return data_[static_cast<size_t>(channel)];
    }

    // A clip from per-channel sample arrays (1 or 2 channels of equal length, frequency above 0);
    // null when they do not fit.
    static std::shared_ptr<AudioClip> Create(std::string name, int frequency,
                                             std::vector<std::vector<float>> channels);
    // Parses a whole WAV file held in memory.
    static AudioClipResult FromWav(std::span<const uint8_t> bytes, std::string name);
    // Reads and parses a WAV file by path.
    static AudioClipResult FromWavFile(const std::string& path, std::string name);

    // The clip of `<assets>/Audio/<name>.wav` (kept after the first load), or a registered clip.
    static std::shared_ptr<AudioClip> Load(std::string_view name);
    static std::shared_ptr<AudioClip> Find(std::string_view name) { return Load(name); }
    static void Register(std::shared_ptr<AudioClip> clip);

    PLATFORM_RECORD(AudioClip)

private:
    std::string name_;
    int frequency_ = 0;
    int frames_ = 0;
    std::vector<std::vector<float>> data_;
};

template <>
struct ValueTraits<std::shared_ptr<AudioClip>> : NamedAssetTraits<AudioClip> {};

}  // namespace platform
