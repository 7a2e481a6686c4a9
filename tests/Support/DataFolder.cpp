/*
 * Gives a test a private data directory by pointing the file layer at a new path before the
 * preferences are reloaded, and clears both away at the end.
 */
#include "Support/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "Platform/Files/Files.h"
#include "Platform/Preferences/Preferences.h"

namespace testing_support {

TempDataFolder::TempDataFolder() {
    char pattern[] = "/tmp/rpg-data-XXXXXX";
    if (char* made = ::mkdtemp(pattern)) {
        path_ = made;
    } else {
        // Never fall back to the user's own data folder.
        ADD_FAILURE() << "no temporary data folder could be made";
        path_ = "/tmp/rpg-data-" + std::to_string(::getpid());
    }
    platform::Files::SetDataFolder(path_);
    platform::Preferences::Load();
}

TempDataFolder::~TempDataFolder() {
    platform::Preferences::DeleteAll();
    // With an error code, a failed removal is not thrown; an exception leaving a destructor would
    // end the program.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
