// Scene flow through the loading scene, on the fixed clock (1/64 s per frame). Frame numbers are
// counted from the frame in which the request is made (F): the load waits two frames, cleans up
// memory (one frame), fades the view in over 12 frames, follows the target's progress, fills the
// bar over 23 frames, waits the finish delay (7 frames) and activates the target one frame later.
#include <cmath>

#include "Platform/Audio/AudioListener.h"
#include "Platform/Resources/GarbageCollector.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "SceneFlowFixture.h"
#include "Scripts/SceneHandler/LoadingScreenUI.h"
#include "Scripts/SceneHandler/SceneLoader.h"

using namespace platform;
using namespace scene_flow;

namespace {

constexpr float kStep = 1.0f / 64.0f;
constexpr const char* kAlreadyLoading = "[SceneLoader] Already loading.";
constexpr const char* kNoInstance = "[SceneLoader] Instance not found.";

// Bar value in pass j (1-based) of the final fill.
float FinalFill(int j, float cap = 0.9f, float dur = 0.35f) {
    return cap + (1.0f - cap) * std::min(static_cast<float>(j) * kStep / dur, 1.0f);
}

}  // namespace

class SceneLoaderTest : public SceneFlowTest {
protected:
    // Boots in the loader's scene and runs two frames, so the request comes after frame 2.
    void Ready() {
        Boot(loaderScene);
        Run(2);
    }
    // Snapshot of frame F+n from a trace that starts with frame F+1.
    static const Snap& At(const std::vector<Snap>& t, int n) { return t.at(static_cast<size_t>(n - 1)); }
};

TEST_F(SceneLoaderTest, LoadFollowsTheTimelineFrameByFrame) {
    Ready();
    Time::SetTimeScale(0.0f);
    AudioListener::SetPause(true);
    SceneLoader::LoadGame();

    // The request: resets time scale and audio, shows the view transparent with an empty bar.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
    Snap req = Now();
    EXPECT_TRUE(req.loading);
    EXPECT_TRUE(req.waiting);
    EXPECT_EQ(Pending(), "Game");
    EXPECT_TRUE(req.viewActive);
    EXPECT_EQ(req.alpha, 0.0f);
    EXPECT_EQ(req.fill, 0.0f);
    EXPECT_FALSE(req.blocks);

    std::vector<Snap> t = Run(70);
    // The loading scene replaces the menu at F+2; its own notification leaves the view alone.
    EXPECT_EQ(At(t, 1).scene, "MainMenu");
    EXPECT_EQ(At(t, 2).scene, "LoadingScene");
    EXPECT_TRUE(At(t, 2).waiting);
    EXPECT_EQ(At(t, 2).alpha, 0.0f);
    // Fade-in from F+3: 12 passes of real time, then opaque and blocking input.
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(At(t, 2 + i).alpha, std::min(i * kStep / 0.18f, 1.0f), 1e-6);
        EXPECT_TRUE(At(t, 2 + i).blocks);
    }
    EXPECT_EQ(At(t, 14).alpha, 1.0f);
    // Approach from F+15: the target (4 frames at the default priority) rises 0.225 a frame, the bar
    // at most 0.8/s; at 0.9 the final fill jumps to at least the cap and reaches exactly 1.
    const float approach[] = {0.0f, 0.0125f, 0.025f, 0.0375f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(At(t, 15 + i).fill, approach[i], 1e-6) << "approach " << i;
    for (int j = 1; j <= 23; ++j) EXPECT_NEAR(At(t, 18 + j).fill, FinalFill(j), 1e-6) << "fill pass " << j;
    EXPECT_GE(At(t, 19).fill, 0.9f);
    EXPECT_LT(At(t, 40).fill, 1.0f);
    EXPECT_EQ(At(t, 41).fill, 1.0f);
    // Finish delay (F+42..F+49), activation at F+50, arrival starts the fade-out at once.
    EXPECT_EQ(At(t, 49).scene, "LoadingScene");
    EXPECT_TRUE(At(t, 49).waiting);
    EXPECT_EQ(At(t, 49).alpha, 1.0f);
    EXPECT_EQ(At(t, 50).scene, "Game");
    EXPECT_FALSE(At(t, 50).waiting);
    EXPECT_FALSE(At(t, 50).blocks);
    EXPECT_NEAR(At(t, 50).alpha, 1.0f - kStep / 0.18f, 1e-6);
    // One more frame, then clean-up (one frame) before the loader is idle again.
    EXPECT_TRUE(At(t, 51).loading);
    EXPECT_FALSE(At(t, 52).loading);
    EXPECT_TRUE(At(t, 61).viewActive);
    EXPECT_FALSE(At(t, 62).viewActive);
    EXPECT_EQ(At(t, 62).alpha, 0.0f);
    EXPECT_EQ(At(t, 62).fill, 1.0f);  // the bar keeps its last value

    EXPECT_EQ(arrivals, (std::vector<std::string>{"MainMenu", "LoadingScene", "Game"}));
    EXPECT_EQ(Resources::unloadUnusedAssetsCount(), 2);
    EXPECT_EQ(GarbageCollector::CollectCount(), 2);
    EXPECT_EQ(Loader()->sceneObject()->scene(), world().persistentScene());
    EXPECT_TRUE(log().entries().empty()) << log().Messages().front();
}

TEST_F(SceneLoaderTest, BarValuesPerSettings) {
    struct Case {
        const char* name;
        double step;
        float priority;  // backgroundLoadingPriority
        float cap;
        float finalFill;
        std::vector<float> bar;  // from the first approach frame on
    };
    const float quarter = 0.25f;
    const Case cases[] = {
        // Low priority: 8 frames of 0.1125; with a cap of 0.5 the target rises 0.0625 a frame.
        {"rate-limited", 1.0 / 64, 0.5f, 0.5f, 0.35f, {0.0f, 0.0125f, 0.025f, 0.0375f, 0.05f}},
        // With quarter-second frames the step (0.2) exceeds the distance: the bar takes the target.
        {"follows target",
         0.25,
         0.5f,
         0.5f,
         0.35f,
         {0.0f, 0.0625f, 0.125f, 0.1875f, 0.25f, 0.3125f, 0.375f, 0.4375f, 0.5f + 0.5f * (quarter / 0.35f),
          1.0f}},
        // High priority: loaded in the first approach frame; the next frame jumps past the cap.
        {"jump", 1.0 / 64, 1.0f, 0.9f, 0.35f, {0.0f, FinalFill(1), FinalFill(2)}},
        // A final fill of 0 lasts 0.01 s: one pass.
        {"instant fill", 1.0 / 64, 1.0f, 0.9f, 0.0f, {0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWorld();
        arrivals.clear();
        configure = [&c](SceneLoader& l) {
            l.backgroundLoadingPriority = c.priority;
            l.capBeforeReady = c.cap;
            l.finalFillDuration = c.finalFill;
        };
        Ready();
        SceneLoader::LoadGame();
        std::vector<Snap> t = Run(60, c.step);
        // The approach begins in the frame after the fade-in reached alpha 1.
        int first = FirstIndex(t, [](const Snap& s) { return s.alpha == 1.0f; }) + 1;
        ASSERT_GT(first, 0);
        for (size_t i = 0; i < c.bar.size(); ++i)
            EXPECT_NEAR(t.at(first + i).fill, c.bar[i], 1e-6) << "frame " << i;
        EXPECT_EQ(t.back().scene, "Game");
    }
}

TEST_F(SceneLoaderTest, PriorityMapping) {
    const std::pair<float, LoadPriority> cases[] = {
        {0.5f, LoadPriority::Low},         {0.6f, LoadPriority::Low},     {0.61f, LoadPriority::BelowNormal},
        {0.8f, LoadPriority::BelowNormal}, {0.81f, LoadPriority::Normal}, {0.95f, LoadPriority::Normal},
        {0.951f, LoadPriority::High},      {1.0f, LoadPriority::High},
    };
    for (auto [setting, expected] : cases) {
        SCOPED_TRACE(setting);
        RestartWorld();
        configure = [s = setting](SceneLoader& l) { l.backgroundLoadingPriority = s; };
        Ready();
        SceneLoader::LoadArena();
        Run(2);
        EXPECT_EQ(SceneManager::backgroundLoadingPriority(), LoadPriority::Normal);  // not yet
        Run(1);
        EXPECT_EQ(SceneManager::backgroundLoadingPriority(), expected);
    }
}

TEST_F(SceneLoaderTest, MinimumLoadingTime) {
    struct Case {
        const char* name;
        bool view;
        float priority;
        float minTime;
        float finishDelay;
        int arrival;  // frame of the target's activation, counted from the request
    };
    const Case cases[] = {
        // Fade-in and final fill already exceed the minimum: no wait is added.
        {"view, defaults", true, 0.8f, 0.4f, 0.1f, 50},
        {"view, high", true, 1.0f, 0.4f, 0.1f, 47},
        // Without a view the load takes 24 frames (0.375 s): two more frames reach 0.4 s.
        {"no view", false, 1.0f, 0.4f, 0.1f, 37},
        {"no view, no minimum", false, 1.0f, 0.0f, 0.1f, 35},
        {"no view, no finish delay", false, 1.0f, 0.4f, 0.0f, 30},
        // 36 frames from the fade-in to the full bar, then 28 frames up to 1 s.
        {"view, long minimum", true, 1.0f, 1.0f, 0.1f, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWorld();
        arrivals.clear();
        withView = c.view;
        configure = [&c](SceneLoader& l) {
            l.backgroundLoadingPriority = c.priority;
            l.minLoadingTime = c.minTime;
            l.finishDelay = c.finishDelay;
        };
        Ready();
        SceneLoader::LoadGame();
        std::vector<Snap> t = Run(100);
        EXPECT_EQ(FirstIndex(t, [](const Snap& s) { return s.scene == "Game"; }) + 1, c.arrival);
        EXPECT_FALSE(t.back().loading);
        EXPECT_FALSE(t.back().waiting);
    }
}

TEST_F(SceneLoaderTest, RefusedRequestsLeaveTheLoadAndStillResetTimeAndAudio) {
    Ready();
    SceneLoader::LoadGame();
    // Mid-approach (F+17), and between arrival and the end of the clean-up (F+51).
    for (int stop : {17, 51}) {
        SCOPED_TRACE(stop);
        Run(stop == 17 ? 17 : 34);
        ASSERT_TRUE(IsLoading());
        if (stop == 51) {
            ASSERT_EQ(SceneManager::ActiveSceneName(), "Game");
        }
        Time::SetTimeScale(0.0f);
        AudioListener::SetPause(true);
        log().Clear();
        SceneLoader::LoadArena();
        EXPECT_TRUE(log().Contains(LogLevel::Warning, kAlreadyLoading));
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(AudioListener::pause());
        EXPECT_EQ(Pending(), "Game");
    }
    Run(200);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
    EXPECT_EQ(arrivals, (std::vector<std::string>{"MainMenu", "LoadingScene", "Game"}));
    EXPECT_FALSE(View()->sceneObject()->activeSelf());
}

TEST_F(SceneLoaderTest, RestartOfTheActiveSceneWaitsForTheNewArrival) {
    // The loader lives in "Game" itself: the copy in the reloaded scene destroys its own object.
    loaderScene = "Game";
    Ready();
    SceneLoader* first = Loader();
    ASSERT_NE(first, nullptr);
    // A slow loading scene arrives after the view is fully shown: it must not hide it.
    world().Service<SceneManager>().SetLoadFrames(20);
    SceneLoader::LoadGame();
    std::vector<Snap> t = RunUntil([this] { return !IsLoading(); }, 400);
    int loadingArrival = FirstIndex(t, [](const Snap& s) { return s.scene == "LoadingScene"; });
    ASSERT_GE(loadingArrival, 0);
    int gameArrival = loadingArrival + FirstIndex({t.begin() + loadingArrival, t.end()},
                                                  [](const Snap& s) { return s.scene == "Game"; });
    ASSERT_GT(gameArrival, loadingArrival);
    EXPECT_EQ(t[loadingArrival].alpha, 1.0f);
    for (int i = 0; i < gameArrival; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(t[i].waiting);
        EXPECT_TRUE(t[i].viewActive);
    }
    EXPECT_FALSE(t[gameArrival].waiting);
    EXPECT_FALSE(t[gameArrival].blocks);
    EXPECT_EQ(arrivals, (std::vector<std::string>{"Game", "LoadingScene", "Game"}));
    EXPECT_EQ(Loader(), first);
    EXPECT_EQ(world().FindObjectsByType<SceneLoader>(true).size(), 1u);
}

TEST_F(SceneLoaderTest, BootLoadsTheMainMenuAfterTheSplashDelayOfRealTime) {
    const std::pair<float, int> cases[] = {{0.6f, 40}, {1.0f, 65}, {0.0f, 1}, {-1.0f, 1}};
    for (auto [delay, requestFrame] : cases) {
        SCOPED_TRACE(delay);
        RestartWorld();
        arrivals.clear();
        loaderScene = "SplashScene";
        configure = [d = delay](SceneLoader& l) { l.splashDelaySeconds = d; };
        Boot("SplashScene");
        Time::SetTimeScale(0.0f);  // the delay counts real time
        std::vector<Snap> t = Run(200);
        EXPECT_EQ(FirstIndex(t, [](const Snap& s) { return s.waiting; }) + 1, requestFrame);
        EXPECT_EQ(t.back().scene, "MainMenu");
        EXPECT_EQ(arrivals, (std::vector<std::string>{"SplashScene", "LoadingScene", "MainMenu"}));
    }
}

TEST_F(SceneLoaderTest, NoBootOutsideTheSplashSceneOrWhenSwitchedOff) {
    const std::pair<const char*, bool> cases[] = {{"MainMenu", true}, {"Game", true}, {"SplashScene", false}};
    for (auto [scene, autoLoad] : cases) {
        SCOPED_TRACE(scene);
        RestartWorld();
        arrivals.clear();
        loaderScene = scene;
        configure = [a = autoLoad](SceneLoader& l) { l.autoLoadMainMenuFromSplash = a; };
        Boot(scene);
        Run(128);
        EXPECT_EQ(SceneManager::ActiveSceneName(), scene);
        EXPECT_FALSE(Waiting());
        EXPECT_EQ(Pending(), "");
        EXPECT_EQ(arrivals.size(), 1u);
    }
}

TEST_F(SceneLoaderTest, SingletonAndMissingInstance) {
    // No loader at all.
    loaderScene = "None";
    Boot("MainMenu");
    SceneLoader::LoadMainMenu();
    SceneLoader::LoadGame();
    SceneLoader::LoadArena();
    EXPECT_EQ(log().Count(kNoInstance), 3);

    // A second loader waking while one lives destroys its own object; the first keeps its hook.
    RestartWorld();
    log().Clear();
    loaderScene = "MainMenu";
    Ready();
    SceneLoader* first = Loader();
    SceneObject* copy = world().CreateObject("Copy");
    copy->AddComponent<SceneLoader>();
    EXPECT_EQ(Loader(), first);
    Run(1);
    EXPECT_EQ(world().FindObjectsByType<SceneLoader>(true).size(), 1u);
    EXPECT_EQ(world().FindByPath("Copy"), nullptr);
    SceneLoader::LoadArena();
    Run(100);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Arena");
    EXPECT_FALSE(View()->sceneObject()->activeSelf());  // the first loader's hook hid its view

    // A destroyed instance counts as absent.
    Destroy(first->sceneObject());
    Run(1);
    log().Clear();
    SceneLoader::LoadGame();
    EXPECT_EQ(log().Count(kNoInstance), 1);
    Run(10);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Arena");
}

TEST_F(SceneLoaderTest, UnloadableSceneEndsTheLoadAndHidesTheView) {
    struct Case {
        const char* name;
        bool badTarget;
        const char* sceneAfter;  // active once the load has given up
    };
    const Case cases[] = {{"misspelt target", true, "LoadingScene"},
                          {"misspelt loading scene", false, "MainMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWorld();
        arrivals.clear();
        configure = [&c](SceneLoader& l) {
            if (c.badTarget) {
                l.gameplaySceneName = "Gmae";
            } else {
                l.loadingSceneName = "Loadingscene";
            }
        };
        Ready();
        SceneLoader::LoadGame();
        std::vector<Snap> t = RunUntil([this] { return !IsLoading(); }, 200);
        ASSERT_FALSE(IsLoading());
        EXPECT_FALSE(Waiting());
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.badTarget ? "\"Gmae\"" : "\"Loadingscene\""));
        Run(13);
        EXPECT_FALSE(View()->sceneObject()->activeSelf());
        EXPECT_EQ(View()->canvasGroup->alpha, 0.0f);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.sceneAfter);

        // The loader takes the next request.
        if (!c.badTarget) Loader()->loadingSceneName = "LoadingScene";
        log().Clear();
        SceneLoader::LoadArena();
        EXPECT_FALSE(log().Contains(kAlreadyLoading));
        RunUntil([this] { return !IsLoading(); }, 200);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Arena");
    }
}

TEST_F(SceneLoaderTest, RequestDuringTheArrivalFadeKeepsTheNewViewShown) {
    Ready();
    SceneLoader::LoadGame();
    RunUntil([this] { return SceneManager::ActiveSceneName() == "Game" && !IsLoading(); });
    ASSERT_TRUE(View()->sceneObject()->activeSelf());  // the arrival's fade-out still runs
    ASSERT_GT(View()->canvasGroup->alpha, 0.5f);
    SceneLoader::LoadArena();
    std::vector<Snap> t = RunUntil([] { return SceneManager::ActiveSceneName() == "Arena"; });
    ASSERT_EQ(t.back().scene, "Arena");
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(t[i].viewActive);
        EXPECT_TRUE(t[i].waiting);
        EXPECT_LE(i < 1 ? 0.0f : t[i - 1].alpha, t[i].alpha);  // the fade-in is never undone
    }
    EXPECT_EQ(t[t.size() - 2].alpha, 1.0f);
    EXPECT_EQ(t[t.size() - 2].fill, 1.0f);
}

// The game's own scene files: the splash scene's loader and view boot to the main menu.
using SceneFilesTest = testing_support::TestWorld;

TEST_F(SceneFilesTest, SplashSceneBootsToTheMainMenu) {
    SceneManager::LoadFirstScene("SplashScene");
    ASSERT_EQ(SceneManager::ActiveSceneName(), "SplashScene");
    SceneLoader* loader = SceneLoader::Instance.get();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(loader->loadingUI.get(), nullptr);
    EXPECT_NE(loader->loadingUI->canvasGroup.get(), nullptr);
    EXPECT_NE(loader->loadingUI->progressBarFill.get(), nullptr);
    EXPECT_NE(loader->loadingUI->loadingText.get(), nullptr);
    RealSeconds(1.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "LoadingScene");
    EXPECT_TRUE(loader->loadingUI->sceneObject()->activeSelf());
    RealSeconds(2.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    EXPECT_FALSE(loader->loadingUI->sceneObject()->activeSelf());
    EXPECT_EQ(loader->loadingUI->progressBarFill->fillAmount(), 1.0f);
    EXPECT_EQ(SceneLoader::Instance.get(), loader);
    for (const LogEntry& e : log().entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.message;
}
