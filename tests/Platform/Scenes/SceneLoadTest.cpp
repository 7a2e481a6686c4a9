// The asynchronous load timeline: progress frame by frame, held activation, the queue, kept-alive
// objects, the order of wakes and the scene-loaded notification, and unknown names.
#include "SceneTestTypes.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace scenetest;
using testing_support::LoadFirstScene;
using testing_support::Record;
using testing_support::SceneSources;
using testing_support::SceneWithRoots;

namespace {

class SceneLoadTest : public testing_support::TestWorld {
protected:
    // Each scene has a single root named after it, so FindByPath("InA") tells whether A's objects
    // are still in the world.
    SceneLoadTest() {
        scenes.Json("A", SceneWithRoots({"InA"}));
        scenes.Json("B", SceneWithRoots({"InB"}));
        scenes.Json("C", SceneWithRoots({"InC"}));
    }
    // LoadAsync and ActiveSceneName are static, but the number of load frames is set on the
    // manager instance, so a test that changes it goes through the world's service.
    SceneManager& manager() { return world().Service<SceneManager>(); }
    SceneSources scenes;
};

// A priority decides how many frames a load takes. Each frame before the last adds an equal share
// of 0.9; the last one activates the scene and sets 1. With Low and its 8 frames, progress is
// 0.1125 after the first, 0.7875 after the seventh and 1 after the eighth.
TEST_F(SceneLoadTest, ProgressRisesFrameByFrameByPriority) {
    ASSERT_TRUE(LoadFirstScene("A"));
    struct Case {
        LoadPriority priority;
        int frames;
    };
    const char* next = "B";
    for (Case c : {Case{LoadPriority::High, 1}, Case{LoadPriority::Normal, 2},
                   Case{LoadPriority::BelowNormal, 4}, Case{LoadPriority::Low, 8}}) {
        SCOPED_TRACE(c.frames);
        // Taken before the load starts, because the old scene has to stay active through every
        // frame but the last.
        std::string before = SceneManager::ActiveSceneName();
        SceneManager::SetBackgroundLoadingPriority(c.priority);
        AsyncOperationPtr op = SceneManager::LoadAsync(next);
        EXPECT_FLOAT_EQ(op->progress, 0.0f);  // nothing happens inside the call
        EXPECT_FALSE(op->isDone);
        for (int i = 1; i < c.frames; ++i) {
            Frames(1);
            EXPECT_FLOAT_EQ(op->progress, 0.9f * static_cast<float>(i) / static_cast<float>(c.frames));
            EXPECT_FALSE(op->isDone);
            EXPECT_EQ(SceneManager::ActiveSceneName(), before);
        }
        Frames(1);
        EXPECT_TRUE(op->isDone);
        EXPECT_FALSE(op->failed());
        EXPECT_FLOAT_EQ(op->progress, 1.0f);
        EXPECT_EQ(SceneManager::ActiveSceneName(), next);
        // Alternating B, A, B, A makes each load a real change of the active name. The std::string
        // is there to compare text; two plain literals would compare addresses.
        next = std::string(next) == "B" ? "A" : "B";
    }
}

// A held load does its loading share but does not activate, and as head of the queue it keeps C
// from starting. Once released, B activates in the next frame, and C gets its first share in the
// frame after that.
TEST_F(SceneLoadTest, HeldActivationStopsAtNineTenthsAndBlocksTheQueue) {
    ASSERT_TRUE(LoadFirstScene("A"));
    // With two frames per load, C stands at 0.9 * 1 / 2 = 0.45 after its first frame and is done
    // after its second.
    manager().SetLoadFrames(2);
    AsyncOperationPtr b = SceneManager::LoadAsync("B");
    // Cleared before any frame has run, so B cannot activate ahead of the hold.
    b->allowSceneActivation = false;
    AsyncOperationPtr c = SceneManager::LoadAsync("C");
    // Six frames are well past the two that B needs, so the 0.9 below is a stop and not a step on
    // the way.
    Frames(6);
    EXPECT_FLOAT_EQ(b->progress, 0.9f);
    EXPECT_FALSE(b->isDone);
    EXPECT_FLOAT_EQ(c->progress, 0.0f);  // only the head loads
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");

    b->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(b->isDone);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_EQ(world().FindByPath("InA"), nullptr);
    EXPECT_FALSE(c->isDone);
    Frames(1);
    EXPECT_FLOAT_EQ(c->progress, 0.45f);
    Frames(1);
    EXPECT_TRUE(c->isDone);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "C");
    EXPECT_EQ(world().loadedScenes().size(), 1u);
}

TEST_F(SceneLoadTest, QueuedLoadsCompleteInRequestOrderOnePerFrame) {
    ASSERT_TRUE(LoadFirstScene("A"));
    manager().SetLoadFrames(1);
    std::vector<std::string> loaded;
    // Added after A's first load, which is therefore not in the list. That load ran no frame, so
    // the first queued one completes at frame 1.
    SceneManager::sceneLoaded().Add([&](Scene* s, LoadMode) {
        loaded.push_back(s->name() + "@" + std::to_string(world().time().frameCount));
    });
    AsyncOperationPtr b = SceneManager::LoadAsync("B");
    AsyncOperationPtr c = SceneManager::LoadAsync("C");
    // A is requested while it is still the active scene, yet the request is not dropped: it loads
    // again in its turn.
    AsyncOperationPtr a = SceneManager::LoadAsync("A");
    Frames(3);
    EXPECT_EQ(loaded, (std::vector<std::string>{"B@1", "C@2", "A@3"}));
    EXPECT_TRUE(a->isDone && b->isDone && c->isDone);
}

TEST_F(SceneLoadTest, KeptAliveObjectsSurviveWithTheirRoutines) {
    scenes.Json("Home", R"({"objects": [
        {"name": "Keeper", "components": [{"type": "TickerComponent"}]},
        {"name": "Local", "components": [{"type": "RecorderComponent"}]}]})");
    ASSERT_TRUE(LoadFirstScene("Home"));
    // The Ref turns empty when Local is destroyed, so it can be tested after the load. The raw
    // ticker pointer below stays valid only because Keeper outlives its scene.
    Ref<SceneObject> local = world().FindByPath("Local");
    auto* ticker = world().FindByPath("Keeper")->GetComponent<TickerComponent>();
    Frames(2);
    // A baseline, so that the later checks measure growth per frame and not how many ticks had run
    // since the wake.
    int ticks = ticker->ticks;

    AsyncOperationPtr op = SceneManager::LoadAsync("B");
    Frames(3);
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(local);
    ASSERT_EQ(world().FindByPath("Keeper"), ticker->sceneObject());
    EXPECT_TRUE(ticker->routine.IsRunning());
    // One tick for each of the three frames: the scene change neither pauses the routine nor
    // starts it again.
    EXPECT_EQ(ticker->ticks, ticks + 3);
    Frames(1);
    EXPECT_EQ(ticker->ticks, ticks + 4);
    EXPECT_EQ(Record(), (std::vector<std::string>{"Awake Local in Home", "OnEnable Local", "Start Local",
                                                  "OnDisable Local", "OnDestroy Local"}));
}

TEST_F(SceneLoadTest, SceneLoadedComesAfterTheWakesAndBeforeStarts) {
    scenes.Json("Old", R"({"objects": [{"name": "Old", "components": [{"type": "RecorderComponent"}]}]})");
    scenes.Json("New", R"({"objects": [
        {"name": "X", "components": [{"type": "RecorderComponent"}], "children": [
            {"name": "X1", "components": [{"type": "RecorderComponent"}]}]},
        {"name": "Y", "components": [{"type": "RecorderComponent"}]}]})");
    ASSERT_TRUE(LoadFirstScene("Old"));
    Frames(1);
    // Drops Old's own wake and start, so the record begins with its teardown.
    Record().clear();
    SceneManager::sceneLoaded().Add([](Scene* s, LoadMode mode) {
        Record().push_back("loaded " + s->name() + " active=" + SceneManager::ActiveSceneName() +
                           (mode == LoadMode::Single ? " single" : ""));
    });
    AsyncOperationPtr op = SceneManager::LoadAsync("New");
    // Adding this after the call is early enough, since a load of a known scene does not complete
    // inside LoadAsync.
    op->completed.Add([](AsyncOperation& o) { Record().push_back(o.isDone ? "done" : "not done"); });
    Frames(2);
    // Old is torn down first. New's objects then wake depth-first, each with its Awake and
    // OnEnable before the next object, and New is already active at the first wake. The
    // operation's listeners follow the scene's, and the starts come last.
    EXPECT_EQ(Record(), (std::vector<std::string>{
                            "OnDisable Old", "OnDestroy Old", "Awake X in New", "OnEnable X",
                            "Awake X1 in New", "OnEnable X1", "Awake Y in New", "OnEnable Y",
                            "loaded New active=New single", "done", "Start X", "Start X1", "Start Y"}));
}

TEST_F(SceneLoadTest, TheFirstSceneIsActiveBeforeItsWakesAndItsListenersHearIt) {
    scenes.Code("Boot", [](World& w, Scene&) {
        SceneObject* o = w.CreateObject("Listener");
        o->AddComponent<RecorderComponent>();
        // A listener created while the scene builds hears that scene's own notification.
        SceneManager::sceneLoaded().Add(
            [](Scene* s, LoadMode) { Record().push_back("loaded " + s->name()); });
    });
    ASSERT_TRUE(LoadFirstScene("Boot"));
    // The first scene loads without running a frame. Start needs one, so it shows up only after
    // Frames(1).
    EXPECT_EQ(world().time().frameCount, 0);
    EXPECT_EQ(Record(),
              (std::vector<std::string>{"Awake Listener in Boot", "OnEnable Listener", "loaded Boot"}));
    Frames(1);
    EXPECT_EQ(Record().back(), "Start Listener");
}

TEST_F(SceneLoadTest, UnknownOrInvalidNamesFailAtOnceAndUnloadNothing) {
    ASSERT_TRUE(LoadFirstScene("A"));
    // "../A" and "Sub/A" end in the name of a registered scene, but the whole name counts and they
    // are not cut down to A.
    for (const char* name : {"NoSuchScene", "../A", "", "Sub/A"}) {
        SCOPED_TRACE(name);
        log().Clear();
        // Unlike a valid load, a failed one is done when the call returns. Its progress is 1 as
        // well, so only failed() tells it from a success.
        AsyncOperationPtr op = SceneManager::LoadAsync(name);
        EXPECT_TRUE(op->isDone);
        EXPECT_TRUE(op->failed());
        EXPECT_FLOAT_EQ(op->progress, 1.0f);
        EXPECT_TRUE(log().Contains(LogLevel::Error, std::string("Scene '") + name + "' cannot be loaded"));
    }
    // A load queued behind a failed one goes on.
    AsyncOperationPtr b = SceneManager::LoadAsync("B");
    Frames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_TRUE(b->isDone && !b->failed());
    // Passes when isDone is true. The qualified call is the manager's own and returns an
    // operation; it is not the test helper used above.
    EXPECT_FALSE(SceneManager::LoadFirstScene("Missing")->isDone == false);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

}  // namespace
