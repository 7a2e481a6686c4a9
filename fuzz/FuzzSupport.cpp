#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"

namespace fuzz {

const std::string& PrivateDataFolder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("game-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        platform::Files::SetDataFolder(dir.string());
        return dir.string();
    }();
    return folder;
}

void QuietLog() {
    static const bool once = [] {
        platform::Log::SetConsole(false);
        return true;
    }();
    (void)once;
}

}  // namespace fuzz
