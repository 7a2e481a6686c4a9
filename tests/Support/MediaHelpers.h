// Helpers for the media tests: a temporary assets folder (GAME_ASSETS_DIR points at it while the
// helper lives) and WAV files built byte by byte.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class TempAssetsFolder {
public:
    TempAssetsFolder() {
        if (const char* old = std::getenv("GAME_ASSETS_DIR")) previous_ = old;
        std::string tmpl = (std::filesystem::temp_directory_path() / "media-assets-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data());
        setenv("GAME_ASSETS_DIR", path_.c_str(), 1);
    }
    ~TempAssetsFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        if (previous_)
            setenv("GAME_ASSETS_DIR", previous_->c_str(), 1);
        else
            unsetenv("GAME_ASSETS_DIR");
    }
    TempAssetsFolder(const TempAssetsFolder&) = delete;
    TempAssetsFolder& operator=(const TempAssetsFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file below the folder, making its folders.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        Write(relative, std::string(bytes.begin(), bytes.end()));
    }

private:
    std::string path_;
    std::optional<std::string> previous_;
};

// Little-endian WAV writer for tests.
struct WavBytes {
    std::vector<uint8_t> b;
    void U16(uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Tag(const char* t) { b.insert(b.end(), t, t + 4); }
    void Bytes(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
};

struct WavFormat {
    uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    uint16_t subFormat = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    int blockAlignDelta = 0;
    std::vector<uint8_t> data;
    // Kept out of line: g++ 12 at -O2 and above, with this destructor inlined into a test body that
    // builds a format in place, reports a use-after-free inside the vector's destructor that cannot
    // happen.
    [[gnu::noinline]] ~WavFormat() {}
};

// A whole file: "RIFF" size "WAVE", a "fmt " chunk (16 or 40 bytes), a "data" chunk.
inline std::vector<uint8_t> MakeWav(const WavFormat& s) {
    WavBytes fmt;
    fmt.U16(s.format);
    fmt.U16(s.channels);
    fmt.U32(s.rate);
    const uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
    fmt.U32(s.rate * align);
    fmt.U16(align);
    fmt.U16(s.bits);
    if (s.format == 0xFFFE) {
        fmt.U16(22);
        fmt.U16(s.bits);
        fmt.U32(s.channels == 2 ? 3 : 4);
        fmt.U16(s.subFormat);
        const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.b.insert(fmt.b.end(), tail, tail + 14);
    }
    WavBytes w;
    w.Tag("RIFF");
    const size_t pad = s.data.size() & 1;
    w.U32(static_cast<uint32_t>(4 + 8 + fmt.b.size() + 8 + s.data.size() + pad));
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(static_cast<uint32_t>(fmt.b.size()));
    w.Bytes(fmt.b);
    w.Tag("data");
    w.U32(static_cast<uint32_t>(s.data.size()));
    w.Bytes(s.data);
    if (pad) w.b.push_back(0);
    return w.b;
}

inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& v) {
    WavBytes w;
    for (int16_t s : v) w.U16(static_cast<uint16_t>(s));
    return w.b;
}

inline std::vector<uint8_t> Float32(const std::vector<float>& v) {
    WavBytes w;
    for (float f : v) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        w.U32(u);
    }
    return w.b;
}

}  // namespace testing_support
