// `PauseMenuController`: pauses and resumes a gameplay scene with one key (Escape by default) or
// with the pause panel's buttons. Pausing shows the panel, stops game time through the time scale,
// frees the mouse cursor (remembering its state from before the first pause) and raises
// `onPauseGame`; resuming undoes all that and raises `onResumeGame`. With the settings panel open
// while paused, the key first closes the settings and a second press resumes.
//
// `RestartScene` and `GoToMainMenu` leave the pause without `onResumeGame` and hand over to
// `SceneLoader` (the restart always loads the loader's story scene). The key is read in `Update`,
// which runs at time scale 0 too. Every reference is optional.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Input/Cursor.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Reflection/EventList.h"

namespace platform {
class SceneObject;
}

class PauseMenuController : public platform::Behaviour {
    PLATFORM_OBJECT(PauseMenuController, platform::Behaviour)
public:
    platform::Ref<platform::SceneObject> pausePanel;
    platform::KeyCode toggleKey = platform::KeyCode::Escape;
    bool pauseWithTimeScale = true;
    float pausedTimeScale = 0.0f;
    float resumeTimeScale = 1.0f;
    std::string mainMenuSceneName = "MainMenu";
    std::string gameplaySceneName;
    platform::EventList<> onPauseGame;
    platform::EventList<> onResumeGame;
    bool isPaused = false;

    void Pause();
    void Resume();
    void OpenSettings();
    void RestartScene();
    void GoToMainMenu();

protected:
    void Awake() override;
    void Update() override;

private:
    void PrepareForSceneChange();
    void SetCursor(bool enabled);
    void RestoreCursor();
    void ShowPanel(bool show);
    static void CloseSettingsIfOpen();

    bool _wasCursorVisible = false;
    platform::CursorLockMode _wasCursorLockMode = platform::CursorLockMode::None;
};
