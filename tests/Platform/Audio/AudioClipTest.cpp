// WAV parsing: every supported sample format, a table of malformed files, and loading by name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Core/Log.h"
#include "Support/MediaHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Float32;
using testing_support::MakeWav;
using testing_support::Pcm16;
using testing_support::WavFormat;

namespace {

// Builds WAV files in memory with MakeWav and checks what AudioClip makes of them: decoded samples
// for good files, a specific WavError for broken ones. Parsing is tested first through FromWav,
// which takes bytes and returns either a clip or an error. The later tests cover Create, which
// takes samples per channel, then Load, Find and Register, which work by clip name, and last the
// conversion between a named Value and a shared clip pointer. Name lookups hand back the same
// shared clip, while failed loads return null and are told apart by the log.
class AudioClipTest : public testing_support::TestWorld {};

// One row pairs a file to build with the clip it must decode to. The file holds interleaved
// samples, but expected is indexed by channel first: the 16-bit stereo input -32768, 32767, 16384,
// -16384 becomes -1 and 0.5 on channel 0, 32767/32768 and -0.5 on channel 1.
struct FormatCase {
    const char* label;
    WavFormat format;
    int channels;
    // Counted per channel, so four stereo values are two frames.
    int frames;
    std::vector<std::vector<float>> expected;  // per channel
};

// Pins the scaling of each format. 8-bit data is unsigned around 128, so 64 reads as (64 - 128) /
// 128 = -0.5 and 255 as 127/128. 16-bit data is divided by 32768, which makes -32768 exactly -1
// and keeps 32767 just below 1. Finite floats pass through unclamped, as the -2.0 shows.
TEST_F(AudioClipTest, ParsesEachSupportedFormat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last row has three data bytes. RIFF chunks are padded to an even length, so the reader
    // must go by the stated size and not take the padding as a fourth frame.
    std::vector<FormatCase> cases = {
        {"pcm8 mono", {1, 1, 1, 8000, 8, 0, {0, 128, 255, 64}}, 1, 4, {{-1.0f, 0.0f, 127 / 128.0f, -0.5f}}},
        {"pcm16 stereo",
         {1, 1, 2, 22050, 16, 0, Pcm16({-32768, 32767, 16384, -16384})},
         2,
         2,
         {{-1.0f, 16384 / 32768.0f}, {32767 / 32768.0f, -0.5f}}},
        {"float mono, non-finite read as 0",
         {3, 3, 1, 44100, 32, 0, Float32({0.25f, -2.0f, nan, inf})},
         1,
         4,
         {{0.25f, -2.0f, 0.0f, 0.0f}}},
        {"extensible pcm16",
         {0xFFFE, 1, 1, 48000, 16, 0, Pcm16({100, -100})},
         1,
         2,
         {{100 / 32768.0f, -100 / 32768.0f}}},
        {"extensible float stereo",
         {0xFFFE, 3, 2, 48000, 32, 0, Float32({0.5f, -0.5f})},
         2,
         1,
         {{0.5f}, {-0.5f}}},
        {"pcm8 odd data size is padded", {1, 1, 1, 11025, 8, 0, {128, 128, 0}}, 1, 3, {{0.0f, 0.0f, -1.0f}}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        AudioClipResult r = AudioClip::FromWav(MakeWav(c.format), "Clip");
        // An assertion, because the clip is dereferenced below; it ends the test at the first row
        // that fails to parse, and the trace names that row.
        ASSERT_TRUE(r) << r.error().message;
        EXPECT_EQ((*r)->name(), "Clip");
        EXPECT_EQ((*r)->channels(), c.channels);
        EXPECT_EQ((*r)->frequency(), static_cast<int>(c.format.rate));
        EXPECT_EQ((*r)->samples(), c.frames);
        // Seconds are frames over rate, not counted per channel: 4 frames at 8000 Hz last 0.0005
        // s.
        EXPECT_FLOAT_EQ((*r)->length(), static_cast<float>(c.frames) / c.format.rate);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int f = 0; f < c.frames; ++f)
                EXPECT_FLOAT_EQ((*r)->Sample(ch, f), c.expected[ch][f]) << "channel " << ch << " frame " << f;
        // The first index past either range must read as silence.
        EXPECT_EQ((*r)->Sample(c.channels, 0), 0.0f);
        EXPECT_EQ((*r)->Sample(0, c.frames), 0.0f);
    }
}

// Nearly every row breaks one thing in a file that is otherwise consistent, so the error code
// shows which check caught it. The base file is 52 bytes: 44 of headers and four 16-bit samples.
TEST_F(AudioClipTest, MalformedFilesGiveErrors) {
    const std::vector<uint8_t> good = MakeWav({1, 1, 1, 8000, 16, 0, Pcm16({1, 2, 3, 4})});
    // Works on a fresh copy, so rows cannot affect each other. The bytes overwrite in place and
    // the copy does not grow, so `at` plus their count must stay within the file.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // WAV numbers are stored lowest byte first: 1000 becomes E8 03 00 00.
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // Layout of `good`: 0 RIFF, 4 size, 8 WAVE, 12 "fmt ", 16 size 16, 20 format, 22 channels,
    // 24 rate, 28 byte rate, 32 block align, 34 bits, 36 "data", 40 size 8, 44 samples.
    WavFormat adpcm{2, 1, 1, 8000, 4, 0, {0, 0}};
    WavFormat badGuid{0xFFFE, 2, 1, 8000, 16, 0, Pcm16({1})};
    std::vector<uint8_t> onlyFmt(good.begin(), good.begin() + 36);
    // The size field leaves out the first 8 bytes, hence 36 - 8 = 28. With the old value of 44 the
    // file would fail as BadChunkSize and never reach the missing data check.
    onlyFmt[4] = 28;                       // RIFF size without the data chunk
    std::vector<uint8_t> shortFmt = good;  // a 14-byte format chunk: the bits field is missing
    // The data chunk moves up by two bytes, so both the chunk size and the RIFF size must be
    // lowered to match. The file is now 50 bytes, giving a RIFF size of 42; writing the low byte
    // is enough while sizes stay under 256.
    shortFmt.erase(shortFmt.begin() + 34, shortFmt.begin() + 36);
    shortFmt[16] = 14;
    shortFmt[4] = static_cast<uint8_t>(shortFmt.size() - 8);

    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        WavError error;
    };
    // Sizes are tried at their edges. A data size of 9 is one more than the 8 bytes present, and a
    // RIFF size of 3 cannot hold the 4-byte WAVE tag. The huge data size guards against wrapping:
    // 44 + 0xFFFFFFF0 in 32 bits is 28, which would look in range.
    std::vector<Case> cases = {
        {"empty", {}, WavError::TooShort},
        {"eleven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11), WavError::TooShort},
        {"wrong magic", patched(0, {'R', 'I', 'F', 'X'}), WavError::NotRiff},
        {"not wave", patched(8, {'A', 'V', 'I', ' '}), WavError::NotWave},
        {"riff size past the end", patched(4, u32(1000)), WavError::BadChunkSize},
        {"riff size below 4", patched(4, u32(3)), WavError::BadChunkSize},
        {"data size past the end", patched(40, u32(9)), WavError::BadChunkSize},
        {"data size huge", patched(40, u32(0xFFFFFFF0u)), WavError::BadChunkSize},
        {"format size past the end", patched(16, u32(0x7FFFFFFFu)), WavError::BadChunkSize},
        {"truncated samples", std::vector<uint8_t>(good.begin(), good.end() - 2), WavError::BadChunkSize},
        {"no data chunk", onlyFmt, WavError::MissingData},
        {"no format chunk", patched(12, {'j', 'u', 'n', 'k'}), WavError::MissingFormat},
        {"format chunk too short", shortFmt, WavError::BadFormatChunk},
        {"adpcm", MakeWav(adpcm), WavError::UnsupportedFormat},
        {"extensible with a foreign guid",
         [&] {
             auto b = MakeWav(badGuid);
             // The format body starts at byte 20, the GUID 24 bytes into it, and 5 picks a byte
             // inside the GUID, so byte 49 of the file changes.
             b[20 + 24 + 5] ^= 0xFF;  // a byte of the GUID tail
             return b;
         }(),
         WavError::UnsupportedFormat},
        {"three channels", MakeWav({1, 1, 3, 8000, 16, 0, Pcm16({1, 2, 3})}), WavError::UnsupportedChannels},
        {"zero channels", patched(22, {0, 0}), WavError::UnsupportedChannels},
        {"24-bit pcm", MakeWav({1, 1, 1, 8000, 24, 0, {1, 2, 3}}), WavError::UnsupportedBitDepth},
        {"64-bit float", MakeWav({3, 3, 1, 8000, 64, 0, std::vector<uint8_t>(8)}),
         WavError::UnsupportedBitDepth},
        {"block align off", MakeWav({1, 1, 1, 8000, 16, 2, Pcm16({1, 2})}), WavError::BadBlockAlign},
        {"sample rate 0", patched(24, u32(0)), WavError::BadSampleRate},
        {"data not whole frames", MakeWav({1, 1, 2, 8000, 16, 0, Pcm16({1, 2, 3})}), WavError::BadDataSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AudioClipResult r = AudioClip::FromWav(c.bytes, "Bad");
        EXPECT_FALSE(r);
        // Failing is not enough; the code must match the row, or a file refused for the wrong
        // reason would pass.
        EXPECT_EQ(WavErrorOf(r.error()), c.error) << r.error().message;
    }
}

// Cuts the file at every length short of the whole and parses each piece twice: first with the
// original RIFF size, which no longer agrees with the length, then with a corrected one that lets
// parsing get further.
TEST_F(AudioClipTest, EveryTruncationOfAValidFileIsRefusedWithoutReadingPastIt) {
    const std::vector<uint8_t> good = MakeWav({0xFFFE, 3, 2, 8000, 32, 0, Float32({0.1f, 0.2f, 0.3f, 0.4f})});
    // The uncut file has to parse, otherwise the refusals below would prove nothing.
    ASSERT_TRUE(AudioClip::FromWav(good, "Good"));
    for (size_t n = 0; n < good.size(); ++n) {
        // A heap copy of exactly n bytes, so a read past it shows under the sanitizers.
        std::vector<uint8_t> prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(AudioClip::FromWav(prefix, "Cut")) << n << " bytes";
        // Twelve bytes hold RIFF, the size and WAVE. Below that the size field may be cut itself,
        // and n - 8 would wrap for n under 8.
        if (n < 12) continue;
        // The same cut with a RIFF size that agrees, so the chunk walk meets the cut chunk itself.
        const uint32_t riff = static_cast<uint32_t>(n - 8);
        for (int i = 0; i < 4; ++i) prefix[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
        EXPECT_FALSE(AudioClip::FromWav(prefix, "Cut")) << n << " bytes, riff size patched";
    }
}

// Data comes as one vector per channel. Three channels, none at all, channels of unequal length
// and a zero rate are each refused.
TEST_F(AudioClipTest, CreateRefusesShapesThatDoNotFit) {
    EXPECT_TRUE(AudioClip::Create("ok", 100, {{0.1f, 0.2f}, {0.3f, 0.4f}}));
    EXPECT_FALSE(AudioClip::Create("no channels", 100, {}));
    EXPECT_FALSE(AudioClip::Create("three", 100, {{0}, {0}, {0}}));
    EXPECT_FALSE(AudioClip::Create("uneven", 100, {{0, 0}, {0}}));
    EXPECT_FALSE(AudioClip::Create("rate", 0, {{0}}));
}

// A name is a path below Audio without the extension, and the clip is named after its last part
// only.
TEST_F(AudioClipTest, LoadsFromTheAssetsFolderByNameAndKeepsTheClip) {
    testing_support::TempAssetsFolder assets;
    assets.Write("Audio/UI/Click.wav", MakeWav({1, 1, 1, 8000, 16, 0, Pcm16({1000, 2000})}));
    // Eight bytes with the right magic but too short for a header: the file can be read, yet does
    // not parse, unlike the missing one below.
    assets.Write("Audio/Broken.wav", std::string("RIFF...."));

    std::shared_ptr<AudioClip> clip = AudioClip::Load("UI/Click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Click");
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_EQ(AudioClip::Find("UI/Click.wav"), clip);  // cached, extension optional

    EXPECT_FALSE(AudioClip::Load("Broken"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Cannot load clip 'Broken'"));
    EXPECT_FALSE(AudioClip::Load("Missing"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "the file cannot be read"));
    // The first name would lead back to a file that exists, so its null result comes from the
    // check on the name and not from a failed read.
    for (const char* bad : {"../Audio/UI/Click", "/etc/passwd", "UI//Click", "UI\\Click", ""}) {
        EXPECT_FALSE(AudioClip::Load(bad)) << bad;
    }
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Refused clip name '../Audio/UI/Click'"));
}

TEST_F(AudioClipTest, AFieldTakesAClipByName) {
    // Register makes the clip available under the name it was created with, so no file is needed.
    AudioClip::Register(AudioClip::Create("Registered/Beep", 100, {{0.5f}}));
    std::shared_ptr<AudioClip> out;
    ASSERT_TRUE(ValueTraits<std::shared_ptr<AudioClip>>::From(Value("Registered/Beep"), out));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->samples(), 1);
    Value boxed = ValueTraits<std::shared_ptr<AudioClip>>::To(out);
    std::shared_ptr<AudioClip> back;
    ASSERT_TRUE(ValueTraits<std::shared_ptr<AudioClip>>::From(boxed, back));
    EXPECT_EQ(back, out);  // shared, not copied
    EXPECT_TRUE(ValueTraits<std::shared_ptr<AudioClip>>::From(Value(""), back));
    // The conversion succeeded and still cleared the pointer, which held a clip until then; an
    // unknown name fails instead.
    EXPECT_FALSE(back);
    EXPECT_FALSE(ValueTraits<std::shared_ptr<AudioClip>>::From(Value("No/Such/Clip"), back));
}

}  // namespace
