/*
 * Connects the main menu's buttons and panels to saves, difficulty and scene changes. Waking wires
 * the buttons, and each enable checks the save file again to decide whether continuing is
 * possible. A new game passes through the confirmation panel when a save exists, then through the
 * difficulty panel, and `SelectDifficulty` finally stores the level and requests the load; the
 * arena follows a shorter path of the same kind. The static flag in `BootFlags` is set by
 * `ResetGame` and cleared by `Continue`, each time before the load is requested.
 */
#include "Scripts/Shell/MainMenuController.h"

#include "Platform/App/Application.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/TextChecks.h"
#include "Platform/Files/Files.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Scripts/SceneHandler/SceneLoader.h"
#include "Scripts/Shell/DifficultyManager.h"
#include "Scripts/Shell/SettingsHandler.h"
#include "Scripts/Shell/StoreManager.h"

using namespace platform;

namespace {

// The wallet currency a new game empties.
constexpr const char* kNewGameCurrency = "Gold Coins";

// An unassigned or destroyed panel is skipped, so callers need no check of their own.
void Show(const Ref<SceneObject>& panel, bool show) {
    if (SceneObject* p = panel.get()) p->SetActive(show);
}

}  // namespace

void MainMenuController::Awake() {
    // The listeners capture this reference and not a raw pointer. If a button outlives the menu,
    // `get()` returns null and the click does nothing.
    Ref<MainMenuController> self = this;
    auto wire = [&self](const Ref<Button>& button, void (MainMenuController::*action)()) {
        // Unassigned buttons are passed over. Wiring happens only here, so a button assigned after
        // waking gets no listener.
        if (Button* b = button.get())
            b->onClick.AddListener([self, action] {
                if (MainMenuController* menu = self.get()) (menu->*action)();
            });
    };
    wire(continueButton, &MainMenuController::Continue);
    wire(newGameButton, &MainMenuController::NewGame);
    wire(settingsButton, &MainMenuController::OpenSettings);
    wire(storeButton, &MainMenuController::OpenStore);
    wire(rateUsButton, &MainMenuController::RateUs);
    wire(quitButton, &MainMenuController::QuitGame);
    wire(arenaModeButton, &MainMenuController::OpenSelectArenaDifficulty);
}

void MainMenuController::OnEnable() {
    // A save may have appeared or gone while the menu was hidden, so the button state is worked
    // out again each time.
    RefreshContinueState();
}

void MainMenuController::Start() {
    RefreshContinueState();
}

std::string MainMenuController::GameSavePath() const {
    return Files::Join(Files::DataFolder(), gameSaveFileName);
}

bool MainMenuController::SaveExists() const {
    return Files::Exists(gameSaveFileName);
}

void MainMenuController::RefreshContinueState() {
    Button* button = continueButton.get();
    if (!button) return;
    const bool exists = SaveExists();
    // The button is both locked and dimmed to half. The dimming needs a `CanvasGroup` on the
    // button's own object and is left out without one; the lock works regardless.
    button->interactable = exists;
    if (CanvasGroup* group = button->sceneObject()->GetComponent<CanvasGroup>())
        group->alpha = exists ? 1.0f : 0.5f;
}

void MainMenuController::Continue() {
    // The file may have gone since the last refresh. In that case the button is updated and no
    // load is requested.
    if (!SaveExists()) {
        RefreshContinueState();
        return;
    }
    // Drops a request left by `ResetGame`, for instance when a new game was confirmed but no
    // difficulty was chosen. The flag is static and would otherwise still be set when the saved
    // game loads.
    BootFlags::RequestNewGameDialogueDefaultsReset = false;
    SceneLoader::LoadGame();
}

void MainMenuController::NewGame() {
    // With a save but no confirmation panel assigned, the player goes straight to the difficulty
    // panel.
    if (SaveExists() && confirmNewGamePanel)
        Show(confirmNewGamePanel, true);
    else
        OpenSelectDifficulty();
}

void MainMenuController::ResetGame() {
    // The order is visible to listeners of `onStartNewGame`: they run with the flag already set
    // and the wallet not yet emptied. No scene is loaded here; that waits for `SelectDifficulty`.
    BootFlags::RequestNewGameDialogueDefaultsReset = true;
    onStartNewGame.Invoke();
    ResetWallet();
    OpenSelectDifficulty();
}

void MainMenuController::ResetWallet() {
    packwarden::Packwarden* master = packwarden.get();
    // Either link may be absent, the master object or its wallet. The method then only warns, and
    // `ResetGame` still goes on to the difficulty panel.
    packwarden::Wallet* wallet = master ? master->GetWallet() : nullptr;
    if (!wallet) {
        Log::Warning("[MainMenu] No Packwarden wallet set; \"{0}\" was not reset.", kNewGameCurrency);
        return;
    }
    wallet->ResetCurrency(kNewGameCurrency);
}

void MainMenuController::OpenSelectDifficulty() {
    // Serves both routes: after a confirmation the panel has to close, and when coming straight
    // from `NewGame` hiding it changes nothing.
    Show(confirmNewGamePanel, false);
    Show(selectDifficultyPanel, true);
}

void MainMenuController::SelectDifficulty(int difficultyIndex) {
    // The index must be 0 (Easy), 1 (Medium) or 2 (Hard), because neither the cast nor the setter
    // clamps it. Storing comes before the load request, so the level is in place before the scene
    // change begins.
    if (DifficultyManager* d = DifficultyManager::Instance.get())
        d->SetDifficulty(static_cast<DifficultyManager::Difficulty>(difficultyIndex));
    else
        Log::Warning("[MainMenu] No DifficultyManager; the story difficulty {0} is not stored.",
                     difficultyIndex);
    // Requested even without a `DifficultyManager`: a missing manager costs the stored choice, not
    // the game start.
    SceneLoader::LoadGame();
}

void MainMenuController::OpenSelectArenaDifficulty() {
    Show(selectArenaDifficultyPanel, true);
}

void MainMenuController::SelectArenaDifficulty(int difficultyIndex) {
    // Same rules as for the story index, but this goes to the arena's own field and key.
    if (DifficultyManager* d = DifficultyManager::Instance.get())
        d->SetArenaDifficulty(static_cast<DifficultyManager::Difficulty>(difficultyIndex));
    else
        Log::Warning("[MainMenu] No DifficultyManager; the arena difficulty {0} is not stored.",
                     difficultyIndex);
    SceneLoader::LoadArena();
}

// Goes to the arena with whatever difficulty is already stored. `arenaModeButton` is wired to
// `OpenSelectArenaDifficulty` and does not come through here.
void MainMenuController::ArenaMode() {
    SceneLoader::LoadArena();
}

void MainMenuController::OpenSettings() {
    SettingsHandler::OpenStatic();
}

void MainMenuController::OpenStore() {
    // Without a `StoreManager` the click does nothing and logs nothing.
    if (StoreManager* store = StoreManager::Instance.get()) store->OpenStore();
}

void MainMenuController::RateUs() {
    // A blank address turns the button into a no-op.
    if (!IsBlank(rateUsUrl)) Application::OpenURL(rateUsUrl);
}

void MainMenuController::QuitGame() {
    Application::Quit();
}

void MainMenuController::Reflect(TypeBuilder<MainMenuController>& b) {
    // `RequestNewGameDialogueDefaultsReset` is registered under this type although its storage is
    // in `BootFlags`, so both names reach the same variable.
    b.Field("continueButton", &MainMenuController::continueButton)
        .Field("newGameButton", &MainMenuController::newGameButton)
        .Field("settingsButton", &MainMenuController::settingsButton)
        .Field("storeButton", &MainMenuController::storeButton)
        .Field("rateUsButton", &MainMenuController::rateUsButton)
        .Field("quitButton", &MainMenuController::quitButton)
        .Field("arenaModeButton", &MainMenuController::arenaModeButton)
        .Field("gameplaySceneName", &MainMenuController::gameplaySceneName)
        .Field("onStartNewGame", &MainMenuController::onStartNewGame)
        .Field("packwarden", &MainMenuController::packwarden)
        .Field("gameSaveFileName", &MainMenuController::gameSaveFileName)
        .Field("confirmNewGamePanel", &MainMenuController::confirmNewGamePanel)
        .Field("selectDifficultyPanel", &MainMenuController::selectDifficultyPanel)
        .Field("selectArenaDifficultyPanel", &MainMenuController::selectArenaDifficultyPanel)
        .Field("rateUsUrl", &MainMenuController::rateUsUrl)
        .Property("GameSavePath", &MainMenuController::GameSavePath, nullptr, false)
        .StaticField("RequestNewGameDialogueDefaultsReset", &BootFlags::RequestNewGameDialogueDefaultsReset)
        .Method("RefreshContinueState", &MainMenuController::RefreshContinueState)
        .Method("Continue", &MainMenuController::Continue)
        .Method("NewGame", &MainMenuController::NewGame)
        .Method("ResetGame", &MainMenuController::ResetGame)
        .Method("OpenSelectDifficulty", &MainMenuController::OpenSelectDifficulty)
        .Method("SelectDifficulty", &MainMenuController::SelectDifficulty)
        .Method("OpenSelectArenaDifficulty", &MainMenuController::OpenSelectArenaDifficulty)
        .Method("SelectArenaDifficulty", &MainMenuController::SelectArenaDifficulty)
        .Method("ArenaMode", &MainMenuController::ArenaMode)
        .Method("OpenSettings", &MainMenuController::OpenSettings)
        .Method("OpenStore", &MainMenuController::OpenStore)
        .Method("RateUs", &MainMenuController::RateUs)
        .Method("QuitGame", &MainMenuController::QuitGame);
}

PLATFORM_REGISTER_TYPE(MainMenuController, "MainMenuController")
