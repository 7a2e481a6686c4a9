// The fixture of the story-world tests: "Game" as shipped, saved with its hotkey and continued in a
// new run on the same data folder, as a player would.
#pragma once

#include <gtest/gtest.h>

#include "Platform/Core/World.h"
#include "Platform/Input/InputService.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

class StoryWorldTest : public testing_support::TestWorld {
protected:
    void LoadStoryWorld() {
        ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
        Frames(2);
    }
    // F5, then the save file holds the world.
    void SaveWithTheHotkey() {
        world().Service<platform::InputService>().PressKey(platform::KeyCode::F5);
        Frames(2);
        ASSERT_TRUE(log().Contains("[Save] Saved: "));
    }
    // An orderly quit and a new run that arrives in "Game", whose save manager loads the save;
    // the inventories are back a second later.
    void ContinueInANewRun() {
        RestartWorld();
        ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
        Seconds(1.0);
        ASSERT_TRUE(log().Contains("[Save] Load complete."));
    }
};
