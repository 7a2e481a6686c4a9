/*
 * Turns WAV bytes into per-channel float arrays and keeps loaded clips in a process-wide cache.
 * Load normalises the name, looks in the cache, then goes through FromWavFile to FromWav, which
 * checks the header before it allocates or decodes samples and hands the arrays to Create. Parsing
 * reports the first failed check as a WavError with a null clip; Load turns that into a log line
 * and a plain null. Register writes to the same cache, so a registered clip is found before a file
 * is read.
 */
#include "Platform/Audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Platform/Core/Log.h"
#include "Platform/Resources/AssetFiles.h"

namespace platform {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxSampleRate = 1000000;
// The sub-format GUID of the extensible form: the format code in its first two bytes, then these.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Assembling the value byte by byte reads little-endian data on any host and needs no alignment:
// 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

// "step" and "step.wav" share one entry. The match is case-sensitive and removes one suffix, so
// "step.wav.wav" becomes "step.wav".
std::string CacheKey(std::string_view name) {
    std::string key(name);
    if (key.ends_with(".wav")) key.resize(key.size() - 4);
    return key;
}

}  // namespace

const char* WavErrorText(WavError e) {
    switch (e) {
        case WavError::None:
            return "no error";
        case WavError::FileNotReadable:
            return "the file cannot be read";
        case WavError::TooShort:
            return "the file is too short for a WAV header";
        case WavError::NotRiff:
            return "not a RIFF file";
        case WavError::NotWave:
            return "a RIFF file, but not WAVE";
        case WavError::BadChunkSize:
            return "a chunk size runs past the end of the file";
        case WavError::MissingFormat:
            return "no format chunk";
        case WavError::MissingData:
            return "no data chunk";
        case WavError::BadFormatChunk:
            return "the format chunk is too short";
        case WavError::UnsupportedFormat:
            return "unsupported sample format (PCM or float only)";
        case WavError::UnsupportedChannels:
            return "unsupported channel count (mono or stereo only)";
        case WavError::UnsupportedBitDepth:
            return "unsupported bit depth (8 or 16-bit PCM, 32-bit float)";
        case WavError::BadBlockAlign:
            return "block align does not match the channels and bit depth";
        case WavError::BadSampleRate:
            return "bad sample rate";
        case WavError::BadDataSize:
            return "the data is not a whole number of frames";
    }
    // Reached only by values outside the enum; without a default label, compilers can warn when a
    // new WavError has no text.
    return "unknown error";
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency,
                                             std::vector<std::vector<float>> channels) {
    if (frequency <= 0 || channels.empty() || channels.size() > 2) return nullptr;
    if (channels.size() == 2 && channels[0].size() != channels[1].size()) return nullptr;
    // frames_ is an int, so longer arrays would not fit; empty arrays pass and make a clip of
    // length 0.
    if (channels[0].size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->frequency_ = frequency;
    clip->frames_ = static_cast<int>(channels[0].size());
    clip->data_ = std::move(channels);
    return clip;
}

AudioClipResult AudioClip::FromWav(std::span<const uint8_t> bytes, std::string name) {
    auto fail = [](WavError e) { return AudioClipResult{nullptr, e}; };
    const uint8_t* d = bytes.data();
    // 64-bit sizes keep sums such as riffSize + 8 from wrapping when a 32-bit field holds
    // 0xFFFFFFFF.
    const uint64_t size = bytes.size();
    if (size < 12) return fail(WavError::TooShort);
    if (std::memcmp(d, "RIFF", 4) != 0) return fail(WavError::NotRiff);
    if (std::memcmp(d + 8, "WAVE", 4) != 0) return fail(WavError::NotWave);
    const uint64_t riffSize = U32(d + 4);
    // The RIFF size counts from byte 8 and so includes the four bytes of "WAVE": a 44-byte file
    // holds 36 here, and limit becomes 44.
    if (riffSize < 4 || riffSize + 8 > size) return fail(WavError::BadChunkSize);
    const uint64_t limit = riffSize + 8;  // bytes after the RIFF chunk are ignored

    const uint8_t* fmt = nullptr;
    uint64_t fmtSize = 0;
    const uint8_t* data = nullptr;
    uint64_t dataSize = 0;
    uint64_t pos = 12;
    // Each step needs eight header bytes before limit, which also keeps limit - body from going
    // below zero. Unknown chunks are skipped by their size, and so are further "fmt " or "data"
    // chunks after the first of each.
    while (pos + 8 <= limit) {
        const uint8_t* chunk = d + pos;
        const uint64_t chunkSize = U32(chunk + 4);
        const uint64_t body = pos + 8;
        if (chunkSize > limit - body) return fail(WavError::BadChunkSize);
        if (!fmt && std::memcmp(chunk, "fmt ", 4) == 0) {
            fmt = d + body;
            fmtSize = chunkSize;
        } else if (!data && std::memcmp(chunk, "data", 4) == 0) {
            data = d + body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        pos = body + chunkSize + (chunkSize & 1);
    }
    // Checked after the walk, so the format and data chunks may come in either order.
    if (!fmt) return fail(WavError::MissingFormat);
    if (!data) return fail(WavError::MissingData);
    if (fmtSize < 16) return fail(WavError::BadFormatChunk);

    uint16_t format = U16(fmt);
    const uint16_t channels = U16(fmt + 2);
    const uint32_t rate = U32(fmt + 4);
    const uint16_t blockAlign = U16(fmt + 12);
    const uint16_t bits = U16(fmt + 14);
    if (format == kFormatExtensible) {
        // The sub-format GUID takes bytes 24 to 39, hence at least 40; its first two bytes then
        // replace the format code, so the checks below serve both forms.
        if (fmtSize < 40 || U16(fmt + 16) < 22) return fail(WavError::BadFormatChunk);
        const uint8_t* guid = fmt + 24;
        if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) return fail(WavError::UnsupportedFormat);
        format = U16(guid);
    }
    if (format != kFormatPcm && format != kFormatFloat) return fail(WavError::UnsupportedFormat);
    if (channels < 1 || channels > 2) return fail(WavError::UnsupportedChannels);
    if (rate == 0 || rate > kMaxSampleRate) return fail(WavError::BadSampleRate);
    if (format == kFormatPcm ? (bits != 8 && bits != 16) : bits != 32)
        return fail(WavError::UnsupportedBitDepth);
    const uint32_t bytesPerSample = bits / 8u;
    // 16-bit stereo needs 2 x 2 = 4. The match also makes blockAlign at least 1, so the modulo and
    // division below cannot divide by zero.
    if (blockAlign != channels * bytesPerSample) return fail(WavError::BadBlockAlign);
    if (dataSize % blockAlign != 0) return fail(WavError::BadDataSize);
    const uint64_t frames = dataSize / blockAlign;
    if (frames > static_cast<uint64_t>(INT32_MAX)) return fail(WavError::BadDataSize);

    std::vector<std::vector<float>> out(channels, std::vector<float>(static_cast<size_t>(frames)));
    for (uint64_t f = 0; f < frames; ++f) {
        for (uint16_t c = 0; c < channels; ++c) {
            // Samples are interleaved by frame: in 16-bit stereo, frame 3 of channel 1 starts at
            // byte 3 x 4 + 1 x 2 = 14.
            const uint8_t* s = data + f * blockAlign + c * bytesPerSample;
            float v;
            if (format == kFormatFloat) {
                uint32_t raw = U32(s);
                // Copies the bit pattern; a cast would convert the integer's value instead.
                std::memcpy(&v, &raw, sizeof v);
                if (!std::isfinite(v)) v = 0.0f;
            } else if (bits == 8) {
                // Unsigned 8-bit samples are centred on 128: 0 gives -1, 128 gives 0 and 255 gives
                // 127 / 128, about 0.992.
                v = (static_cast<int>(s[0]) - 128) / 128.0f;
            } else {
                // The cast to int16_t restores the sign: 0x8000 reads as -32768 and gives -1,
                // while 0x7FFF gives just under 1.
                v = static_cast<int16_t>(U16(s)) / 32768.0f;
            }
            out[c][static_cast<size_t>(f)] = v;
        }
    }
    // The checks above cover Create's own conditions, so the clip is not null when the error is
    // None.
    return AudioClipResult{Create(std::move(name), static_cast<int>(rate), std::move(out)), WavError::None};
}

AudioClipResult AudioClip::FromWavFile(const std::string& path, std::string name) {
    auto bytes = AssetFiles::ReadBytes(path);
    if (!bytes) return AudioClipResult{nullptr, WavError::FileNotReadable};
    return FromWav(*bytes, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
    std::string key = CacheKey(name);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto path = AssetFiles::PathOf("Audio", key, ".wav");
    if (!path) {
        Log::Error("[Audio] Refused clip name '{0}'.", name);
        return nullptr;
    }
    AudioClipResult r = FromWavFile(*path, AssetFiles::BaseName(key, ".wav"));
    if (!r) {
        Log::Error("[Audio] Cannot load clip '{0}' ({1}): {2}.", name, *path, WavErrorText(r.error));
        return nullptr;
    }
    cache[key] = r.clip;
    return r.clip;
}

void AudioClip::Register(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    // Replaces a clip already under the key; holders of the old one keep it through their shared
    // pointer. std::move is only a cast, so the key is read from clip before the assignment
    // empties it.
    Cache()[CacheKey(clip->name())] = std::move(clip);
}

void AudioClip::Reflect(TypeBuilder<AudioClip>& b) {
    b.Flags(kTypeNamedAsset)
        .Property("name", &AudioClip::name)
        .Property("length", &AudioClip::length)
        .Property("frequency", &AudioClip::frequency)
        .Property("channels", &AudioClip::channels)
        .Property("samples", &AudioClip::samples);
}

PLATFORM_REGISTER_TYPE(AudioClip, "platform.AudioClip")

}  // namespace platform
