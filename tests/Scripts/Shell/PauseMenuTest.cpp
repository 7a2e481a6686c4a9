// Pause menu and cursor toggle: Escape at time scale 0, the settings panel first, cursor memory,
// scene changes through the loader, and the cursor toggle that never locks.
#include <gtest/gtest.h>

#include "Platform/Input/Cursor.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Time/Time.h"
#include "Scripts/Shell/MouseCursorToggle.h"
#include "Scripts/Shell/PauseMenuController.h"
#include "Scripts/Shell/SettingsHandler.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// "Arena": a loader, a settings handler with its panel, and the pause menu with its panel and a
// frame counter that only game time moves.
const char* kArena = R"({"objects": [
  {"name": "SceneLoader", "components": [{"type": "SceneLoader"}]},
  {"name": "Settings", "components": [{"type": "SettingsHandler"}],
   "children": [{"name": "Panel", "components": [{"type": "SettingsUI"}]}]},
  {"name": "Canvas", "children": [{"name": "PausePanel"}]},
  {"name": "Pause", "components": [{"type": "PauseMenuController", "fields": {
      "pausePanel": {"ref": "Canvas/PausePanel"}}}]},
  {"name": "Cursor", "components": [{"type": "MouseCursorToggle"}]}]})";

// Runs the pause menu together with a real settings handler and loader. The cursor is static state
// shared by all tests, so it is reset both before and after each one.
class PauseMenuTest : public testing_support::TestWorld {
protected:
    PauseMenuTest() {
        Cursor::Reset();
        SceneJson("Arena", kArena);
        for (const char* n : {"LoadingScene", "Game", "MainMenu"})
            SceneJson(n, testing_support::SceneWithRoots({std::string(n) + "Root"}));
    }
    ~PauseMenuTest() override { Cursor::Reset(); }

    // Loads the arena scene, attaches listeners that record pause and resume in order, and empties
    // the record so that it holds only what the test causes.
    PauseMenuController* Boot() {
        EXPECT_TRUE(testing_support::LoadFirstScene("Arena"));
        PauseMenuController* p = world().FindByPath("Pause")->GetComponent<PauseMenuController>();
        p->onPauseGame.AddListener([] { testing_support::Record().push_back("pause"); });
        p->onResumeGame.AddListener([] { testing_support::Record().push_back("resume"); });
        testing_support::Record().clear();
        Frames(1);
        // The game holds the cursor.
        Cursor::visible = false;
        // The cursor is set after the first frame, so nothing done at start-up can override it.
        // Resume has to bring back exactly this state: hidden and locked.
        Cursor::lockState = CursorLockMode::Locked;
        return p;
    }
    bool PanelShown() { return world().FindByPath("Canvas/PausePanel")->activeSelf(); }
    void Escape() {
        // The menu reads the key in its per-frame update, so the press takes effect only once a
        // frame has run.
        PressKey(KeyCode::Escape);
        Frames(1);
    }
    // Runs frames until `scene` is active (at most 10 s of real time).
    bool ArriveIn(const std::string& scene) {
        // At 1/64 s a frame, 640 frames make the 10 s.
        for (int i = 0; i < 640 && SceneManager::ActiveSceneName() != scene; ++i) Frames(1);
        return SceneManager::ActiveSceneName() == scene;
    }
};

TEST_F(PauseMenuTest, EscapePausesAndResumesWhileGameTimeStandsStill) {
    PauseMenuController* p = Boot();
    // The scene file leaves the panel active, so the controller has hidden it by now.
    EXPECT_FALSE(PanelShown());
    Escape();
    EXPECT_TRUE(p->isPaused);
    EXPECT_TRUE(PanelShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Cursor::visible);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    const float gameTime = Time::time();
    // Game time stays put over twenty frames, which shows that the pause holds and does not just
    // last for one frame.
    Frames(20);
    EXPECT_FLOAT_EQ(Time::time(), gameTime);
    // The per-frame input still reads the key at time scale 0.
    Escape();
    EXPECT_FALSE(p->isPaused);
    EXPECT_FALSE(PanelShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Cursor::visible);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
    EXPECT_EQ(testing_support::Record(), (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(PauseMenuTest, AnOpenSettingsPanelClosesFirstAndOpenSettingsPausesFirst) {
    PauseMenuController* p = Boot();
    p->OpenSettings();  // while running: pauses first
    EXPECT_TRUE(p->isPaused);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(SettingsHandler::Instance->IsOpen());
    // This press is used up by the settings panel, so the game stays paused. Only the next one
    // resumes.
    Escape();
    EXPECT_TRUE(p->isPaused);
    EXPECT_FALSE(SettingsHandler::Instance->IsOpen());
    Escape();
    EXPECT_FALSE(p->isPaused);
    // Resume closes an open settings panel too.
    p->Pause();
    // Opens the settings without going through the pause menu, so Resume must ask the handler
    // whether a panel is open.
    SettingsHandler::OpenStatic();
    p->Resume();
    EXPECT_FALSE(SettingsHandler::Instance->IsOpen());
    EXPECT_EQ(testing_support::Record(), (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
}

TEST_F(PauseMenuTest, PausingTwiceKeepsTheCursorFromBeforeTheFirstPause) {
    PauseMenuController* p = Boot();
    p->Pause();
    // The second call must do nothing. If it stored the cursor again, it would remember the free,
    // visible cursor of the pause, and Resume would not lock it.
    p->Pause();
    EXPECT_EQ(testing_support::Record(), (std::vector<std::string>{"pause"}));
    p->Resume();
    // Resuming while not paused raises no second event.
    p->Resume();
    EXPECT_FALSE(Cursor::visible);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
    EXPECT_EQ(testing_support::Record(), (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(PauseMenuTest, RestartFromTheArenaLoadsTheStorySceneAndRestoresTheCursor) {
    PauseMenuController* p = Boot();
    p->Pause();
    // Restarting leads to the story scene even from the arena. The pause is undone within the
    // call, before any frame runs, so the new scene does not start frozen.
    p->RestartScene();
    EXPECT_FALSE(p->isPaused);
    EXPECT_FALSE(PanelShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Cursor::visible);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
    EXPECT_TRUE(ArriveIn("Game"));
    EXPECT_EQ(testing_support::Record(), (std::vector<std::string>{"pause"}));  // no resume event
}

TEST_F(PauseMenuTest, MainMenuLeavesTheCursorFree) {
    PauseMenuController* p = Boot();
    p->Pause();
    // Unlike a restart, this does not give back the remembered cursor, because the main menu needs
    // a free pointer.
    p->GoToMainMenu();
    EXPECT_TRUE(Cursor::visible);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    EXPECT_TRUE(ArriveIn("MainMenu"));
}

TEST_F(PauseMenuTest, WithoutTimeScalePausingLeavesTimeAlone) {
    PauseMenuController* p = Boot();
    p->pauseWithTimeScale = false;
    // A scale of 0.5 is neither the paused 0 nor the normal 1, so a write by Pause or Resume would
    // show.
    Time::SetTimeScale(0.5f);
    p->Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    p->Resume();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // A panel-less menu still pauses.
    p->pausePanel = nullptr;
    // The option is read on each pause, so turning it back on takes effect at once, and the time
    // scale drops from 0.5 to 0.
    p->pauseWithTimeScale = true;
    p->Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Cursor::visible);
}

TEST_F(PauseMenuTest, CursorToggleKeepsOnlyAFlagAndItsDelayWaitsForGameTime) {
    Boot();
    auto* toggle = world().FindByPath("Cursor")->GetComponent<MouseCursorToggle>();
    EXPECT_TRUE(toggle->IsLocked());  // started locked
    toggle->ToggleCursor();
    EXPECT_FALSE(toggle->IsLocked());
    EXPECT_TRUE(Cursor::visible);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    // Locking changes only what IsLocked reports. The cursor itself stays visible and unlocked.
    toggle->SetCursorState(true);
    EXPECT_TRUE(toggle->IsLocked());
    EXPECT_TRUE(Cursor::visible);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);

    // Clears the flag, so that when it turns true again it must be the delayed call that did it.
    toggle->SetCursorState(false);
    Time::SetTimeScale(0.0f);
    Frames(1);
    toggle->DisableCourserWithDelay();
    // Hidden by hand as a marker: the delayed call makes the cursor visible again, which shows
    // when it has run.
    Cursor::visible = false;
    // A full second of real time is much longer than the delay, yet nothing happens while game
    // time stands still.
    RealSeconds(1.0);
    EXPECT_FALSE(toggle->IsLocked());
    EXPECT_FALSE(Cursor::visible);
    Time::SetTimeScale(1.0f);
    // The wait was kept and not dropped: 0.15 s of game time is enough to finish it.
    Seconds(0.15);
    EXPECT_TRUE(toggle->IsLocked());
    EXPECT_TRUE(Cursor::visible);
}

}  // namespace
