// The preferences reader on any bytes as "prefs.json": the store read from it saves, reads and
// saves again to the same bytes, and a file that could not be read at all is kept byte for byte
// as "prefs.json.damaged" before anything replaces it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "Platform/Preferences/Preferences.h"

using namespace platform;

namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::filesystem::path folder = fuzz::PrivateDataFolder();
    const std::filesystem::path file = folder / Preferences::kFileName;
    const std::filesystem::path damaged = folder / (std::string(Preferences::kFileName) + ".damaged");
    std::filesystem::remove(damaged);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Preferences::Load();
    if (std::filesystem::exists(damaged)) {
        fuzz::Require(Slurp(damaged) == fuzz::AsText(data, size), "the damaged copy differs from the file");
    }
    fuzz::Require(Preferences::Save().ok(), "the preferences could not be saved");
    const std::string first = Slurp(file);
    std::filesystem::remove(damaged);
    Preferences::Load();
    fuzz::Require(!std::filesystem::exists(damaged), "a saved preferences file read as damaged");
    fuzz::Require(Preferences::Save().ok(), "the preferences could not be saved again");
    fuzz::Require(Slurp(file) == first, "save, read, save changed the bytes");
    return 0;
}
