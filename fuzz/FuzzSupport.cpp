#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"

namespace fuzz {

namespace {

// The folder, removed when the run ends.
struct Folder {
    std::string path;
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& PrivateDataFolder() {
    static const Folder folder = [] {
        // In memory when the system has such a folder: every save ends with a flush to the disk,
        // which would otherwise cost more than the reading that is being fuzzed.
        std::error_code ec;
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        auto dir = base / ("game-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        platform::Files::SetDataFolder(dir.string());
        return Folder{dir.string()};
    }();
    return folder.path;
}

void ClearFolder(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code each;
        std::filesystem::remove_all(entry.path(), each);
    }
}

void QuietLog() {
    static const bool once = [] {
        platform::Log::SetConsole(false);
        return true;
    }();
    (void)once;
}

}  // namespace fuzz
