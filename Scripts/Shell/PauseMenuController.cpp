#include "Scripts/Shell/PauseMenuController.h"

#include "Platform/Core/SceneObject.h"
#include "Platform/Input/Input.h"
#include "Platform/Time/Time.h"
#include "Scripts/SceneHandler/SceneLoader.h"
#include "Scripts/Shell/SettingsHandler.h"

using namespace platform;

void PauseMenuController::Awake() {
    ShowPanel(false);
    isPaused = false;
}

void PauseMenuController::Update() {
    if (!Input::GetKeyDown(toggleKey)) return;
    if (isPaused) {
        SettingsHandler* settings = SettingsHandler::Instance.get();
        if (settings && settings->IsOpen()) settings->CloseIfOpen();
        else Resume();
    } else {
        Pause();
    }
}

void PauseMenuController::Pause() {
    if (isPaused) return;
    isPaused = true;
    _wasCursorVisible = Cursor::visible;
    _wasCursorLockMode = Cursor::lockState;
    ShowPanel(true);
    SetCursor(true);
    if (pauseWithTimeScale) Time::SetTimeScale(pausedTimeScale);
    onPauseGame.Invoke();
}

void PauseMenuController::Resume() {
    if (!isPaused) return;
    isPaused = false;
    CloseSettingsIfOpen();
    ShowPanel(false);
    if (pauseWithTimeScale) Time::SetTimeScale(resumeTimeScale);
    RestoreCursor();
    onResumeGame.Invoke();
}

void PauseMenuController::OpenSettings() {
    if (!isPaused) Pause();
    SettingsHandler::OpenStatic();
    SetCursor(true);
}

void PauseMenuController::RestartScene() {
    PrepareForSceneChange();
    SceneLoader::LoadGame();
}

void PauseMenuController::GoToMainMenu() {
    PrepareForSceneChange();
    SetCursor(true);
    SceneLoader::LoadMainMenu();
}

void PauseMenuController::PrepareForSceneChange() {
    if (pauseWithTimeScale) Time::SetTimeScale(resumeTimeScale);
    CloseSettingsIfOpen();
    RestoreCursor();
    isPaused = false;
    ShowPanel(false);
}

void PauseMenuController::CloseSettingsIfOpen() {
    if (SettingsHandler* settings = SettingsHandler::Instance.get()) settings->CloseIfOpen();
}

void PauseMenuController::SetCursor(bool enabled) {
    Cursor::visible = enabled;
    Cursor::lockState = enabled ? CursorLockMode::None : CursorLockMode::Locked;
}

void PauseMenuController::RestoreCursor() {
    Cursor::visible = _wasCursorVisible;
    Cursor::lockState = _wasCursorLockMode;
}

void PauseMenuController::ShowPanel(bool show) {
    if (SceneObject* panel = pausePanel.get()) panel->SetActive(show);
}

void PauseMenuController::Reflect(TypeBuilder<PauseMenuController>& b) {
    b.Single()
        .Field("pausePanel", &PauseMenuController::pausePanel)
        .Field("toggleKey", &PauseMenuController::toggleKey)
        .Field("pauseWithTimeScale", &PauseMenuController::pauseWithTimeScale)
        .Field("pausedTimeScale", &PauseMenuController::pausedTimeScale)
        .Field("resumeTimeScale", &PauseMenuController::resumeTimeScale)
        .Field("mainMenuSceneName", &PauseMenuController::mainMenuSceneName)
        .Field("gameplaySceneName", &PauseMenuController::gameplaySceneName)
        .Field("onPauseGame", &PauseMenuController::onPauseGame)
        .Field("onResumeGame", &PauseMenuController::onResumeGame)
        .Field("isPaused", &PauseMenuController::isPaused)
        .PrivateField("_wasCursorVisible", &PauseMenuController::_wasCursorVisible)
        .PrivateField("_wasCursorLockMode", &PauseMenuController::_wasCursorLockMode)
        .Method("Pause", &PauseMenuController::Pause)
        .Method("Resume", &PauseMenuController::Resume)
        .Method("OpenSettings", &PauseMenuController::OpenSettings)
        .Method("RestartScene", &PauseMenuController::RestartScene)
        .Method("GoToMainMenu", &PauseMenuController::GoToMainMenu);
}

PLATFORM_REGISTER_TYPE(PauseMenuController, "PauseMenuController")
