// The shell's demo scripts, played by the runner on the shipped scenes: boot, menus, settings,
// store, new game, shop guard, weapon variables and the pause menu; then Continue and New Game
// over a save in one run.
#include <gtest/gtest.h>

#include <sstream>

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"
#include "Platform/Runner/GameRunner.h"
#include "Support/DataFolder.h"

using namespace platform;

namespace {

TEST(ShellDemoTest, TheDemoScriptsPassOnTheShippedScenes) {
    Log::SetConsole(false);
    for (const char* script : {"shell.txt", "continue-and-new-game.txt"}) {
        SCOPED_TRACE(script);
        testing_support::TempDataFolder data;
        RunnerOptions o;
        o.dataDir = data.path();
        o.console = false;
        o.scriptFile = Files::Join(Files::AssetsFolder(), std::string("Demo/") + script);
        std::ostringstream out, err;
        GameRunner::ClearStop();
        GameRunner runner(std::move(o), out, err);
        EXPECT_EQ(runner.Run(), 0) << err.str();
        EXPECT_EQ(err.str(), "");
    }
}

}  // namespace
