// Each test's own persistent data folder. `TempDataFolder` makes a fresh folder under /tmp, makes it
// the data folder and reloads the preferences from it (so they start empty); on destruction it
// empties the preferences in memory and removes the folder with everything in it. `TestWorld`
// holds one for the whole test, restarts included.
#pragma once

#include <string>

namespace testing_support {

class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace testing_support
