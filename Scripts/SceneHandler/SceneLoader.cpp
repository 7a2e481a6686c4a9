/*
 * Changes scenes by way of a loading scene. A static request finds the one kept-alive loader,
 * records the target, starts the loading scene and launches a routine that loads the target with
 * its activation held while the bar fills. Once activation is released, the scene-loaded callback
 * starts the fade-out, while the routine separately waits for the target to become active and
 * finishes the cleanup. The pending name and waiting flag connect the two, and the loading flag
 * refuses overlapping requests.
 */
#include "Scripts/SceneHandler/SceneLoader.h"

#include <algorithm>

#include "Platform/Audio/AudioListener.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/World.h"
#include "Platform/Resources/GarbageCollector.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Time/Time.h"
#include "Scripts/SceneHandler/LoadingScreenUI.h"

using namespace platform;

Ref<SceneLoader> SceneLoader::Instance;

void SceneLoader::Reflect(TypeBuilder<SceneLoader>& b) {
    b.StaticField("Instance", &SceneLoader::Instance)
        .Field("splashSceneName", &SceneLoader::splashSceneName)
        .Field("mainMenuSceneName", &SceneLoader::mainMenuSceneName)
        .Field("arenaSceneName", &SceneLoader::arenaSceneName)
        .Field("loadingSceneName", &SceneLoader::loadingSceneName)
        .Field("gameplaySceneName", &SceneLoader::gameplaySceneName)
        .Field("autoLoadMainMenuFromSplash", &SceneLoader::autoLoadMainMenuFromSplash)
        .Field("splashDelaySeconds", &SceneLoader::splashDelaySeconds)
        .Field("loadingUI", &SceneLoader::loadingUI)
        .Field("backgroundLoadingPriority", &SceneLoader::backgroundLoadingPriority)
        .Field("unloadUnusedAssetsAfterLoad", &SceneLoader::unloadUnusedAssetsAfterLoad)
        .Field("capBeforeReady", &SceneLoader::capBeforeReady)
        .Field("finalFillDuration", &SceneLoader::finalFillDuration)
        .Field("minLoadingTime", &SceneLoader::minLoadingTime)
        .Field("finishDelay", &SceneLoader::finishDelay)
        .PrivateField("loadRoutine", &SceneLoader::loadRoutine)
        .PrivateField("isLoading", &SceneLoader::isLoading)
        .PrivateField("waitingForTargetScene", &SceneLoader::waitingForTargetScene)
        .PrivateField("pendingTargetScene", &SceneLoader::pendingTargetScene)
        .StaticMethod("LoadMainMenu", &SceneLoader::LoadMainMenu)
        .StaticMethod("LoadGame", &SceneLoader::LoadGame)
        .StaticMethod("LoadArena", &SceneLoader::LoadArena);
}
PLATFORM_REGISTER_TYPE(SceneLoader, "SceneLoader")

namespace {

// Upper bounds are inclusive: 0.6 gives Low, 0.7 BelowNormal, 0.9 Normal and 1 High.
LoadPriority PriorityFor(float setting) {
    if (setting <= 0.6f) return LoadPriority::Low;
    if (setting <= 0.8f) return LoadPriority::BelowNormal;
    if (setting <= 0.95f) return LoadPriority::Normal;
    return LoadPriority::High;
}

// Progress of a load with activation held stops here once its data is ready.
constexpr float kReadyProgress = 0.9f;
// Fastest rise (or fall) of the bar while the target loads, per second of real time.
constexpr float kApproachRate = 0.8f;

}  // namespace

// ---------------------------------------------------------------- lifecycle

void SceneLoader::Awake() {
    // A second loader, for instance from a scene loaded again, removes its whole object and
    // returns before subscribing, so the first one keeps its state and running routines.
    if (Instance && Instance.get() != this) {
        Destroy(sceneObject());
        return;
    }
    Instance = this;
    world()->KeepAlive(sceneObject());
    SceneManager::sceneLoaded().Add(this, &SceneLoader::OnSceneLoaded);
}

void SceneLoader::Start() {
    if (!autoLoadMainMenuFromSplash) return;
    // Starting in another scene, as when testing one directly, triggers no automatic load.
    if (SceneManager::ActiveSceneName() == splashSceneName) StartRoutine(BootToMainMenu());
}

void SceneLoader::OnDestroy() {
    // A duplicate rejected in Awake never subscribed, so it has nothing to remove.
    if (Instance.get() == this) SceneManager::sceneLoaded().Remove(this, &SceneLoader::OnSceneLoaded);
}

Routine SceneLoader::BootToMainMenu() {
    if (splashDelaySeconds > 0.0f) co_await WaitRealSeconds(splashDelaySeconds);
    LoadMainMenu();
}

// ---------------------------------------------------------------- requests

void SceneLoader::LoadMainMenu() {
    if (SceneLoader* loader = Instance.get())
        loader->InternalLoadViaLoadingScene(loader->mainMenuSceneName);
    else
        Log::Error("[SceneLoader] Instance not found.");
}

void SceneLoader::LoadGame() {
    if (SceneLoader* loader = Instance.get())
        loader->InternalLoadViaLoadingScene(loader->gameplaySceneName);
    else
        Log::Error("[SceneLoader] Instance not found.");
}

void SceneLoader::LoadArena() {
    if (SceneLoader* loader = Instance.get())
        loader->InternalLoadViaLoadingScene(loader->arenaSceneName);
    else
        Log::Error("[SceneLoader] Instance not found.");
}

void SceneLoader::InternalLoadViaLoadingScene(std::string targetSceneName) {
    // Reset even when the request is refused: a menu may call this from a paused game.
    Time::SetTimeScale(1.0f);
    AudioListener::SetPause(false);
    // A refused request leaves the pending target untouched; the load under way goes on to its own
    // scene.
    if (isLoading) {
        Log::Warning("[SceneLoader] Already loading.");
        return;
    }
    // Name and flag are set before any load starts, so the callback can recognise the target
    // whenever it arrives.
    pendingTargetScene = std::move(targetSceneName);
    waitingForTargetScene = true;

    if (!loadingUI) loadingUI = GetComponentInChildren<LoadingScreenUI>(true);
    // The previous arrival's fade-out may still run; left alone it would switch this view off.
    if (hideRoutine.IsRunning()) StopRoutine(hideRoutine);
    hideRoutine = {};
    if (LoadingScreenUI* view = loadingUI.get()) {
        view->sceneObject()->SetActive(true);
        view->HideImmediate();
    }

    // The handle is kept in a member because the routine checks it twice for failure before it
    // asks for the target.
    loadingSceneOp = SceneManager::LoadAsync(loadingSceneName, LoadMode::Single);

    if (loadRoutine.IsRunning()) StopRoutine(loadRoutine);
    loadRoutine = StartRoutine(AsyncLoadTarget());
}

// ---------------------------------------------------------------- the load

Routine SceneLoader::AsyncLoadTarget() {
    // Set before the first wait, so requests made from then on are refused until the routine
    // finishes or abandons the load.
    isLoading = true;
    co_await NextFrame();
    co_await NextFrame();

    // Assets already out of use are released before the target's data starts to come in.
    co_await Resources::UnloadUnusedAssets();
    GarbageCollector::Collect();
    // Checked before the target's load begins: that load holds its activation, and a held load
    // left behind would block every later one.
    if (SceneFailed(loadingSceneOp, loadingSceneName)) {
        AbandonLoad();
        co_return;
    }

    SceneManager::SetBackgroundLoadingPriority(PriorityFor(backgroundLoadingPriority));

    // The clock starts before the fade-in, so the fade counts towards the minimum loading time
    // while the cleanup above does not.
    const float startTime = Time::realtimeSinceStartup();
    if (LoadingScreenUI* view = loadingUI.get()) {
        co_await view->Show();
        // Looked up again because the view may have been destroyed during the fade.
        if (LoadingScreenUI* shownView = loadingUI.get()) shownView->SetProgress(0.0f);
    }
    // Checked a second time because the loading scene may have failed during the fade, and this is
    // the last point before a held load exists.
    if (SceneFailed(loadingSceneOp, loadingSceneName)) {
        AbandonLoad();
        co_return;
    }

    AsyncOperationPtr op = SceneManager::LoadAsync(pendingTargetScene, LoadMode::Single);
    // With activation held, the load gets its data ready but the loading scene stays active until
    // the flag is set below.
    if (op) op->allowSceneActivation = false;
    float shown = 0.0f;

    // Approach: the bar follows the load's progress, at most kApproachRate per second.
    for (;;) {
        // Also catches a null handle, so the code below can use it without a test of its own.
        if (SceneFailed(op, pendingTargetScene)) {
            AbandonLoad();
            co_return;
        }
        const float p = op->progress;
        if (p >= kReadyProgress) break;
        // Rescales the held load's range to the bar's: with a cap of 0.8, a progress of 0.45 is
        // half of 0.9 and gives a target of 0.4.
        const float target = capBeforeReady * Clamp01(p / kReadyProgress);
        // A frame of 0.05 seconds moves the bar by at most 0.04, so a sudden leap in progress
        // still appears as a steady rise.
        shown = MoveTowards(shown, target, kApproachRate * Time::unscaledDeltaTime());
        if (LoadingScreenUI* view = loadingUI.get()) view->SetProgress(shown);
        co_await NextFrame();
    }

    // Final fill: from `capBeforeReady` to exactly 1.
    float t = 0.0f;
    const float dur = std::max(finalFillDuration, 0.01f);
    while (t < dur) {
        t += Time::unscaledDeltaTime();
        // With a cap of 0.8, half the fill duration gives 0.9; the clamp makes the last step land
        // on 1 even when a frame overshoots.
        shown = capBeforeReady + (1.0f - capBeforeReady) * Clamp01(t / dur);
        if (LoadingScreenUI* view = loadingUI.get()) view->SetProgress(shown);
        co_await NextFrame();
    }

    const float elapsed = Time::realtimeSinceStartup() - startTime;
    // Waits just for the remainder: a minimum of 2 seconds with 1.4 elapsed adds 0.6. The finish
    // delay then comes on top, whether or not this wait was needed.
    if (elapsed < minLoadingTime) co_await WaitRealSeconds(minLoadingTime - elapsed);
    if (finishDelay > 0.0f) co_await WaitRealSeconds(finishDelay);

    op->allowSceneActivation = true;
    // Arrival is judged by name, so the configured target must be spelled as the active scene
    // reports it.
    while (SceneManager::ActiveSceneName() != pendingTargetScene) {
        if (SceneFailed(op, pendingTargetScene)) {
            AbandonLoad();
            co_return;
        }
        co_await NextFrame();
    }
    co_await NextFrame();

    if (unloadUnusedAssetsAfterLoad) {
        co_await Resources::UnloadUnusedAssets();
        GarbageCollector::Collect();
    }
    loadRoutine = {};
    // Cleared last, so a new request is still refused during the cleanup above, even though the
    // view may already be fading out.
    isLoading = false;
}

// A null handle counts as a failure like one that reports it. Each failure is logged here, so
// callers have only to abandon the load and end.
bool SceneLoader::SceneFailed(const AsyncOperationPtr& op, const std::string& sceneName) {
    if (op && !op->failed()) return false;
    Log::Error("[SceneLoader] Scene \"{0}\" could not be loaded; the load is abandoned.", sceneName);
    return true;
}

// Called from within the load routine, so it clears the handle and does not stop the routine; the
// caller must return straight afterwards. The view is faded out here because the callback that
// normally does so will not see the target arrive.
void SceneLoader::AbandonLoad() {
    StartHide();
    waitingForTargetScene = false;
    loadRoutine = {};
    isLoading = false;
}

// ---------------------------------------------------------------- arrival

void SceneLoader::OnSceneLoaded(Scene* scene, LoadMode /*mode*/) {
    const std::string name = scene ? scene->name() : std::string();
    // Loads this loader did not ask for, and the loading scene itself, pass through without
    // effect.
    if (name == loadingSceneName || !waitingForTargetScene || pendingTargetScene.empty() ||
        name != pendingTargetScene)
        return;
    // Repeated from the request, since code that ran during the load may have changed either
    // setting.
    Time::SetTimeScale(1.0f);
    AudioListener::SetPause(false);
    // Lowered on the first match, so a later load of the same scene from elsewhere starts no
    // second fade.
    waitingForTargetScene = false;
    StartHide();
}

void SceneLoader::StartHide() {
    LoadingScreenUI* view = loadingUI.get();
    if (!view) return;
    // One fade-out runs at a time. Its handle is kept so that the next request can stop it before
    // it switches the view off.
    if (hideRoutine.IsRunning()) StopRoutine(hideRoutine);
    hideRoutine = StartRoutine(view->Hide());
}
