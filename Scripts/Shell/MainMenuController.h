// `MainMenuController`: runs the main menu: Continue, New Game (asking first when a save exists,
// then the story difficulty), the arena with its own difficulty, settings, the horse-skin store, a
// rating link and Quit. It owns no game state: it tests whether its save file exists, stores the
// difficulty through `DifficultyManager`, resets the wallet's "Gold Coins" for a new game and asks
// `SceneLoader` for the story scene or the arena.
//
// The save test looks only at `gameSaveFileName` in the app's data folder (a name, never a path:
// one that would leave the folder counts as no save). It is a setting of the menu alone; the scene
// makes it agree with the save manager's file. Continue's state is refreshed at start and every
// time the menu is enabled.
//
// `onStartNewGame` is raised only when a new game replaces an existing save; its targets are scene
// data (usually the save manager, reached by its singleton type). Without an inventory master the
// wallet reset is skipped with a warning, and without a `DifficultyManager` a difficulty choice
// warns and still loads its scene.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Reflection/EventList.h"

namespace platform {
class Button;
class SceneObject;
namespace packwarden {
class Packwarden;
}
}  // namespace platform

class MainMenuController : public platform::Behaviour {
    PLATFORM_OBJECT(MainMenuController, platform::Behaviour)
public:
    // Set by the menu for other code to read: true after a confirmed new game, false on Continue.
    struct BootFlags {
        static inline bool RequestNewGameDialogueDefaultsReset = false;
    };

    platform::Ref<platform::Button> continueButton;
    platform::Ref<platform::Button> newGameButton;
    platform::Ref<platform::Button> settingsButton;
    platform::Ref<platform::Button> storeButton;
    platform::Ref<platform::Button> rateUsButton;
    platform::Ref<platform::Button> quitButton;
    platform::Ref<platform::Button> arenaModeButton;
    std::string gameplaySceneName = "Game";
    platform::EventList<> onStartNewGame;
    // Owner of the wallet whose "Gold Coins" a new game resets.
    platform::Ref<platform::packwarden::Packwarden> packwarden;
    std::string gameSaveFileName = "save_01.json";
    platform::Ref<platform::SceneObject> confirmNewGamePanel;
    platform::Ref<platform::SceneObject> selectDifficultyPanel;
    platform::Ref<platform::SceneObject> selectArenaDifficultyPanel;
    std::string rateUsUrl;

    void RefreshContinueState();
    void Continue();
    void NewGame();
    void ResetGame();
    void OpenSelectDifficulty();
    void SelectDifficulty(int difficultyIndex);
    void OpenSelectArenaDifficulty();
    void SelectArenaDifficulty(int difficultyIndex);
    void ArenaMode();
    void OpenSettings();
    void OpenStore();
    void RateUs();
    void QuitGame();

    // The data folder joined with `gameSaveFileName`.
    std::string GameSavePath() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    bool SaveExists() const;
    void ResetWallet();
};
