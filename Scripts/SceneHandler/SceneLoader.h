// `SceneLoader`: the one component through which start-up and the menus change scenes. A kept-alive
// singleton: its object, with the `LoadingScreenUI` view among its children, survives every load.
//
// - Boot: when it starts while the splash scene is active, it waits a short real-time delay and
//   loads the main menu.
// - `LoadMainMenu`, `LoadGame`, `LoadArena`: first replace every loaded scene by the loading scene,
//   then load the target in the background with activation held back, drive the view's bar with a
//   smoothed value, let the target activate and clean up memory. A request while one runs is
//   refused with a warning (the time scale and the audio pause are still reset).
// - Arrival: when the target reports that it has loaded, the time scale goes back to 1, the audio
//   pause is lifted and the view fades out; the load itself still finishes its clean-up after that,
//   so requests stay refused until then.
//
// Every time value is real (unscaled) time. Scene names compare exactly (case-sensitive).
// `Instance` is set only by the instance itself when it wakes; a destroyed instance tests absent,
// and the statics then log an error and change nothing. A load that fails (an unknown loading or
// target scene) logs an error, hides the view and returns to idle.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Time/Routine.h"

class LoadingScreenUI;

class SceneLoader : public platform::Behaviour {
    PLATFORM_OBJECT(SceneLoader, platform::Behaviour)
public:
    static platform::Ref<SceneLoader> Instance;

    std::string splashSceneName = "SplashScene";
    std::string mainMenuSceneName = "MainMenu";
    std::string arenaSceneName = "Arena";
    std::string loadingSceneName = "LoadingScene";
    std::string gameplaySceneName = "Game";
    bool autoLoadMainMenuFromSplash = true;
    // Real-time wait before the boot loads the main menu; 0 or less loads at once.
    float splashDelaySeconds = 0.6f;
    // The view; when missing at a request, the first one among the loader's children (inactive
    // ones included) is taken.
    platform::Ref<LoadingScreenUI> loadingUI;
    // Mapped to the engine's background-loading priority: up to 0.6 low, up to 0.8 below normal,
    // up to 0.95 normal, above that high.
    float backgroundLoadingPriority = 0.8f;
    bool unloadUnusedAssetsAfterLoad = true;
    // The highest value the bar shows while the target still loads; the final fill starts here.
    float capBeforeReady = 0.9f;
    // Duration of the fill from `capBeforeReady` to 1; below 0.01 counts as 0.01.
    float finalFillDuration = 0.35f;
    // Shortest real time from the start of the fade-in until the finish delay begins.
    float minLoadingTime = 0.4f;
    // Extra wait after the full bar, before activation; 0 or less adds none.
    float finishDelay = 0.1f;

    static void LoadMainMenu();
    static void LoadGame();
    static void LoadArena();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InternalLoadViaLoadingScene(std::string targetSceneName);
    platform::Routine AsyncLoadTarget();
    platform::Routine BootToMainMenu();
    void OnSceneLoaded(platform::Scene* scene, platform::LoadMode mode);
    // True (after logging an error) when `op` is missing or has failed.
    bool SceneFailed(const platform::AsyncOperationPtr& op, const std::string& sceneName);
    // Gives up a failed load: the view fades out and the loader is idle again.
    void AbandonLoad();
    void StartHide();

    platform::RoutineHandle loadRoutine;
    bool isLoading = false;
    bool waitingForTargetScene = false;
    std::string pendingTargetScene;

    // The loading scene's load of the running request, watched for failure.
    platform::AsyncOperationPtr loadingSceneOp;
    // The view's running fade-out; a new request stops it so that it cannot switch the new view off.
    platform::RoutineHandle hideRoutine;
};
