// Main menu: the Continue test, New Game with and without a save, the difficulty choices and the
// arena, the other buttons, and the menu scene as shipped, driven by clicks from the boot scene.
#include <gtest/gtest.h>

#include "Platform/App/Application.h"
#include "Platform/Files/Files.h"
#include "Platform/Packwarden/Wallet.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Scripts/Shell/DifficultyManager.h"
#include "Scripts/Shell/MainMenuController.h"
#include "Scripts/Shell/SettingsHandler.h"
#include "Scripts/Shell/StoreManager.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// A menu with every button and panel, a loader, and (optionally) a difficulty manager.
std::string MenuScene(bool withDifficulty, const std::string& saveFile = "", bool withWallet = false) {
    // The references are object paths within this same scene, so renaming an object below means
    // changing its path here. The optional fields added later each begin with a comma, which lets
    // them be appended in any combination before the braces are closed.
    std::string fields = R"("continueButton": {"ref": "UI/Continue", "component": "Button"},
        "newGameButton": {"ref": "UI/NewGame", "component": "Button"},
        "arenaModeButton": {"ref": "UI/Arena", "component": "Button"},
        "storeButton": {"ref": "UI/Store", "component": "Button"},
        "quitButton": {"ref": "UI/Quit", "component": "Button"},
        "confirmNewGamePanel": {"ref": "UI/Confirm"},
        "selectDifficultyPanel": {"ref": "UI/Difficulty"},
        "selectArenaDifficultyPanel": {"ref": "UI/ArenaDifficulty"})";
    // The field is left out when no name is given, so the controller keeps its own default.
    // Writing an empty string would replace that default instead.
    if (!saveFile.empty()) fields += R"(, "gameSaveFileName": ")" + saveFile + "\"";
    // The inventory object is in the scene either way. This flag decides only whether the menu
    // holds a reference to it.
    if (withWallet) fields += R"(, "packwarden": {"ref": "Inventory", "component": "Packwarden.Packwarden"})";
    return std::string(R"({"objects": [
      {"name": "SceneLoader", "components": [{"type": "SceneLoader"}]},)") +
           (withDifficulty ? R"({"name": "Difficulty", "components": [{"type": "DifficultyManager"}]},)"
                           : "") +
           R"({"name": "Inventory", "components": [{"type": "Packwarden.Wallet", "fields": {"currencies": [
               {"name": "Gold Coins", "amount": 40}, {"name": "Gold", "amount": 9}]}}, {"type": "Packwarden.Packwarden"}]},)" +
           R"({"name": "UI", "children": [
          {"name": "Continue", "components": [{"type": "Button"}, {"type": "CanvasGroup"}]},
          {"name": "NewGame", "components": [{"type": "Button"}]},
          {"name": "Arena", "components": [{"type": "Button"}]},
          {"name": "Store", "components": [{"type": "Button"}]},
          {"name": "Quit", "components": [{"type": "Button"}]},
          {"name": "Confirm", "active": false},
          {"name": "Difficulty", "active": false},
          {"name": "ArenaDifficulty", "active": false},
          {"name": "StorePanel", "active": false}]},
      {"name": "Shop", "components": [{"type": "StoreManager", "fields": {"storeRoot": {"ref": "UI/StorePanel"}}}]},
      {"name": "Menu", "components": [{"type": "MainMenuController", "fields": {)" +
           fields + "}}]}]}";
}

// Boots a generated menu scene and follows it into small stub scenes. Save files must be written
// before Boot, because the menu looks for its save while it loads.
class MainMenuTest : public testing_support::TestWorld {
protected:
    MainMenuTest() {
        // Each stub has a single root object, which is enough to see that a transition arrived
        // without loading the shipped content.
        for (const char* n : {"LoadingScene", "Game", "Arena"})
            SceneJson(n, testing_support::SceneWithRoots({std::string(n) + "Root"}));
    }
    // Registers the scene, loads it, hooks up the reset counter and runs one frame, so that clicks
    // meet a menu that has started. The returned pointer is good only while the menu scene is
    // loaded.
    MainMenuController* Boot(bool withDifficulty = true, const std::string& saveFile = "",
                             bool withWallet = false) {
        SceneJson("MainMenu", MenuScene(withDifficulty, saveFile, withWallet));
        EXPECT_TRUE(testing_support::LoadFirstScene("MainMenu"));
        MainMenuController* m = world().FindByPath("Menu")->GetComponent<MainMenuController>();
        // Counts raises of onStartNewGame. ResetGame raises it, while pressing New Game alone does
        // not.
        m->onStartNewGame.AddListener([this] { ++newGames; });
        Frames(1);
        return m;
    }
    // Reads the object's own active flag, so an inactive parent would not show up here.
    bool Shown(const char* path) { return world().FindByPath(path)->activeSelf(); }
    Button* ContinueButton() { return world().FindByPath("UI/Continue")->GetComponent<Button>(); }
    float ContinueAlpha() { return world().FindByPath("UI/Continue")->GetComponent<CanvasGroup>()->alpha; }
    void ClickAndRun(const char* path) {
        // ASSERT_TRUE requires a function that returns void, and it leaves only this helper. The
        // calling test carries on after a failed click.
        ASSERT_TRUE(Click(path));
        Frames(1);
    }
    bool ArriveIn(const std::string& scene) {
        // Gives up after 640 frames, which is 10 s at 1/64 s a frame, so a load that never
        // finishes fails the test instead of hanging it. Returns at once if the scene is already
        // active.
        for (int i = 0; i < 640 && SceneManager::ActiveSceneName() != scene; ++i) Frames(1);
        return SceneManager::ActiveSceneName() == scene;
    }
    int newGames = 0;
};

// The save file is looked up on load, when the menu is enabled again and on the press itself. The
// test changes the files between these moments and checks the button each time.
TEST_F(MainMenuTest, ContinueIsEnabledOnlyWhenTheMenusOwnSaveFileExists) {
    // The save manager's file does not count while the menu looks for its default name.
    ASSERT_EQ(FileErrorOf(Files::WriteText("save.json", "{}")), FileError::None);
    MainMenuController* menu = Boot();
    EXPECT_FALSE(ContinueButton()->interactable);
    // The alpha goes with the interactable flag: 0.5 when Continue is off, 1 when it is on.
    EXPECT_FLOAT_EQ(ContinueAlpha(), 0.5f);
    // New Game goes straight to the difficulty choice, with no reset.
    ClickAndRun("UI/NewGame");
    EXPECT_FALSE(Shown("UI/Confirm"));
    EXPECT_TRUE(Shown("UI/Difficulty"));
    EXPECT_EQ(newGames, 0);
    // Continue without a save only refreshes.
    ClickAndRun("UI/Continue");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    // A save appears: re-enabling the menu shows it.
    ASSERT_EQ(FileErrorOf(Files::WriteText("save_01.json", "{}")), FileError::None);
    // Nothing watches the folder, so the new file shows only after a refresh, which enabling the
    // menu performs.
    menu->sceneObject()->SetActive(false);
    menu->sceneObject()->SetActive(true);
    EXPECT_TRUE(ContinueButton()->interactable);
    EXPECT_FLOAT_EQ(ContinueAlpha(), 1.0f);
    // It vanishes before the press: Continue turns off and loads nothing.
    Files::Delete("save_01.json");
    // The button is still on from the last refresh, so Continue has to look for the file again
    // before it loads anything.
    menu->Continue();
    EXPECT_FALSE(ContinueButton()->interactable);
    // Leaves a few frames for a load to begin, so an unchanged scene name means that none was
    // started.
    Frames(5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    // A name that would leave the data folder never counts as a save.
    menu->gameSaveFileName = "../save.json";
    // Assigning the name changes nothing on its own; the refresh reads the field and updates the
    // button.
    menu->RefreshContinueState();
    EXPECT_FALSE(ContinueButton()->interactable);
}

TEST_F(MainMenuTest, ContinueWithASaveLoadsTheStoryScene) {
    ASSERT_EQ(FileErrorOf(Files::WriteText("save.json", "{}")), FileError::None);
    // The flag is static and outlives scene loads. It is set here as if left over from an earlier
    // New Game, and Continue must clear it so that the saved game does not start with its dialogue
    // defaults reset.
    MainMenuController::BootFlags::RequestNewGameDialogueDefaultsReset = true;
    Boot(true, "save.json");
    EXPECT_TRUE(ContinueButton()->interactable);
    ClickAndRun("UI/Continue");
    EXPECT_FALSE(MainMenuController::BootFlags::RequestNewGameDialogueDefaultsReset);
    EXPECT_TRUE(ArriveIn("Game"));
}

TEST_F(MainMenuTest, NewGameOverASaveAsksThenRaisesTheResetAndStoresTheDifficultyBeforeLoading) {
    ASSERT_EQ(FileErrorOf(Files::WriteText("save.json", "{}")), FileError::None);
    // The menu gets its wallet reference here, so the currency reset can be followed as well.
    MainMenuController* menu = Boot(true, "save.json", true);
    auto* wallet = world().FindByPath("Inventory")->GetComponent<packwarden::Wallet>();
    int walletChanges = 0;
    wallet->OnCurrencyChanged.Add([&] { ++walletChanges; });
    // With a save present this press only asks. The counter stays at 0 and the difficulty panel
    // stays hidden until the reset is confirmed.
    ClickAndRun("UI/NewGame");
    EXPECT_TRUE(Shown("UI/Confirm"));
    EXPECT_FALSE(Shown("UI/Difficulty"));
    EXPECT_EQ(newGames, 0);
    // Called directly because the confirm panel in this scene is an empty object with no button to
    // click.
    menu->ResetGame();
    EXPECT_EQ(newGames, 1);
    // Only the currency named exactly "Gold Coins" is cleared, from 40 to 0. "Gold" keeps its 9,
    // and the change is announced once.
    EXPECT_EQ(wallet->GetCurrencyAmount("Gold Coins"), 0);
    EXPECT_EQ(wallet->GetCurrencyAmount("Gold"), 9);
    EXPECT_EQ(walletChanges, 1);
    EXPECT_TRUE(MainMenuController::BootFlags::RequestNewGameDialogueDefaultsReset);
    EXPECT_FALSE(Shown("UI/Confirm"));
    EXPECT_TRUE(Shown("UI/Difficulty"));
    // No frame runs between this call and the two checks below, so the choice is already in the
    // manager and in the preferences before the story scene can arrive. Index 2 is Hard in both.
    menu->SelectDifficulty(2);
    EXPECT_EQ(DifficultyManager::Instance->CurrentDifficulty, DifficultyManager::Difficulty::Hard);
    EXPECT_EQ(Preferences::GetInt("GAME_DIFFICULTY"), 2);
    EXPECT_TRUE(ArriveIn("Game"));
}

TEST_F(MainMenuTest, ResetWithoutAnInventoryMasterWarnsAndStillOpensTheDifficultyChoice) {
    MainMenuController* menu = Boot();
    // Boot was given no wallet reference. The reset event is still raised, and the missing wallet
    // costs only a warning.
    menu->ResetGame();
    EXPECT_EQ(newGames, 1);
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "[MainMenu] No Packwarden wallet set; \"Gold Coins\" was not reset."));
    EXPECT_TRUE(Shown("UI/Difficulty"));
    // A wallet is present in the scene, yet it keeps its 40 coins: the menu uses only the
    // reference it was given and does not search for one.
    EXPECT_EQ(
        world().FindByPath("Inventory")->GetComponent<packwarden::Wallet>()->GetCurrencyAmount("Gold Coins"),
        40);
}

TEST_F(MainMenuTest, ArenaShowsItsOwnChoiceAndPassesTheIndexOnUnchanged) {
    MainMenuController* menu = Boot();
    ClickAndRun("UI/Arena");
    EXPECT_TRUE(Shown("UI/ArenaDifficulty"));
    // The index is stored as given, with no clamping, and under the arena's own key.
    menu->SelectArenaDifficulty(7);
    EXPECT_EQ(Preferences::GetInt("GAME_ARENA_DIFFICULTY"), 7);
    // The fallback of -1 tells a missing key from a stored 0, so this shows that the story
    // difficulty was not written.
    EXPECT_EQ(Preferences::GetInt("GAME_DIFFICULTY", -1), -1);
    EXPECT_TRUE(ArriveIn("Arena"));
}

TEST_F(MainMenuTest, WithoutADifficultyManagerAChoiceWarnsAndStillLoads) {
    // The scene has a loader but no difficulty manager. The choice is dropped with a warning, and
    // the load goes ahead because it does not depend on the manager.
    MainMenuController* menu = Boot(false);
    menu->SelectDifficulty(1);
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "[MainMenu] No DifficultyManager; the story difficulty 1 is not stored."));
    EXPECT_FALSE(Preferences::HasKey("GAME_DIFFICULTY"));
    EXPECT_TRUE(ArriveIn("Game"));
}

TEST_F(MainMenuTest, StoreSettingsRateAndQuit) {
    MainMenuController* menu = Boot();
    ClickAndRun("UI/Store");
    EXPECT_TRUE(Shown("UI/StorePanel"));
    menu->OpenSettings();  // no settings handler: nothing
    menu->RateUs();        // blank address: nothing
    menu->rateUsUrl = "https://rate.example/app";
    menu->RateUs();
    // Exactly one address was opened, so the earlier call with a blank address added no entry.
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://rate.example/app"}));
    EXPECT_FALSE(Application::IsQuitRequested());
    ClickAndRun("UI/Quit");
    EXPECT_TRUE(Application::IsQuitRequested());
    // Without a store the button does nothing.
    world().DestroyImmediate(StoreManager::Instance->sceneObject());
    // The call must return without a store to open; getting past it is the whole check.
    menu->OpenStore();
}

// The scenes as shipped: from the boot scene to the menu, New Game, Medium, the story scene.
TEST_F(MainMenuTest, TheShippedMenuIsWiredFromBootToTheStoryScene) {
    // The fixture registered stubs under the names of real scenes. They are removed so that these
    // names lead to the shipped scenes again. The menu needs no such step, as only Boot registers
    // a stub for it.
    SceneRegistry::UnregisterScene("LoadingScene");
    SceneRegistry::UnregisterScene("Game");
    SceneRegistry::UnregisterScene("Arena");
    SceneManager::LoadFirstScene("SplashScene");
    // An ASSERT, because the lookups that follow dereference objects which exist only in the menu
    // scene.
    ASSERT_TRUE(ArriveIn("MainMenu"));
    Frames(2);
    EXPECT_NE(SettingsHandler::Instance.get(), nullptr);
    EXPECT_NE(DifficultyManager::Instance.get(), nullptr);
    Button* cont = world().FindByPath("Canvas/MainPanel/Continue")->GetComponent<Button>();
    // There is no save in this test, so Continue is off and New Game will go straight to the
    // difficulty panel.
    EXPECT_FALSE(cont->interactable);
    ClickAndRun("Canvas/MainPanel/Settings");
    EXPECT_TRUE(SettingsHandler::Instance->IsOpen());
    ClickAndRun("Settings/SettingsPanel/Close");
    EXPECT_FALSE(SettingsHandler::Instance->IsOpen());
    ClickAndRun("Canvas/MainPanel/Store");
    // Choosing a skin stores its index at once, before the store is closed.
    ClickAndRun("Canvas/StorePanel/Ice");
    EXPECT_EQ(Preferences::GetInt("PREF_SELECTED_HORSE_SKIN"), 2);
    ClickAndRun("Canvas/StorePanel/Close");
    EXPECT_FALSE(Shown("Canvas/StorePanel"));
    ClickAndRun("Canvas/MainPanel/New Game");
    EXPECT_TRUE(Shown("Canvas/SelectDifficultyPanel"));
    ClickAndRun("Canvas/SelectDifficultyPanel/Medium");
    EXPECT_EQ(Preferences::GetInt("GAME_DIFFICULTY"), 1);
    ASSERT_TRUE(ArriveIn("Game"));
    // Escape pauses; the pause panel's button returns to the menu.
    PressKey(KeyCode::Escape);
    Frames(2);
    // Game time is now stopped, so the click and the scene change below have to work without it.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    ClickAndRun("PauseCanvas/PausePanel/Main Menu");
    ASSERT_TRUE(ArriveIn("MainMenu"));
    // Leaving through the pause menu must restore the time scale, or the main menu would come up
    // with game time still at 0.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The menu scene has been entered twice by now, and there must still be a single settings
    // handler.
    EXPECT_EQ(world().FindObjectsByType<SettingsHandler>().size(), 1u);
}

}  // namespace
