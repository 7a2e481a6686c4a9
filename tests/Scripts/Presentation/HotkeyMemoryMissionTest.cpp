// Hotkey relays on both input layers (with and without the newer layer's keyboard), the memory
// cleaner's cool-down and superseded requests, the resource loader's pace, and the mission counter.
#include <gtest/gtest.h>

#include <climits>

#include "Platform/Resources/GarbageCollector.h"
#include "Platform/Resources/Resources.h"
#include "Scripts/Presentation/InputActionInvoker.h"
#include "Scripts/Presentation/InventoryCloseHotkey.h"
#include "Scripts/Presentation/LoadEnvirnmentFromResources.h"
#include "Scripts/Presentation/MemoryCleaner.h"
#include "Scripts/Presentation/MissionProgressCounter.h"
#include "Support/InputHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Exercises small presentation components through their public calls, counting the events they
// raise and the log lines and clean-up calls they cause. Several run on different clocks: the
// memory cleaner's cool-down follows real time, while the resource loader's pauses follow game
// time, so setting the time scale to 0 separates them. Counts build up within a test, so each
// expectation includes what the earlier steps added. The constant is one fixed frame in seconds,
// used to convert frame counts and as a timing tolerance.
constexpr double kStep = 1.0 / 64.0;

class HotkeyTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        SceneObject* o = world().CreateObject("Inventory");
        action = o->AddComponent<InputActionInvoker>();
        close = o->AddComponent<InventoryCloseHotkey>();
        action->onActionPerformed.AddListener([this] { ++actions; });
        close->onCloseRequested.AddListener([this] { ++closes; });
    }
    InputActionInvoker* action = nullptr;
    InventoryCloseHotkey* close = nullptr;
    int actions = 0;
    int closes = 0;
};

TEST_F(HotkeyTest, OnePressRaisesBothOnceInTheSameFrame) {
    EXPECT_FALSE(close->onlyWhenActive);  // cleared by the first enable
    PressKey(KeyCode::I);
    Frames(1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(closes, 1);
    testing_support::SetKey(world(), KeyCode::I, true);
    Frames(20);
    EXPECT_EQ(actions, 2);  // held: once, in the frame it went down
    EXPECT_EQ(closes, 2);
    testing_support::SetKey(world(), KeyCode::I, false);
    PressKey(KeyCode::J);
    Frames(2);
    // J moves neither counter: the sum is still 2 + 2.
    EXPECT_EQ(actions + closes, 4);
}

TEST_F(HotkeyTest, WithoutAKeyboardOnlyTheLegacyLayerAndButtonsWork) {
    testing_support::SetKeyboardPresent(world(), false);
    PressKey(KeyCode::I);
    Frames(2);
    EXPECT_EQ(actions, 1);
    // The close hotkey needs the newer layer's keyboard, while the action relay still hears the
    // key through the legacy one.
    EXPECT_EQ(closes, 0);
    // Raises the event directly, with no key involved.
    action->PerformAction();
    EXPECT_EQ(actions, 2);
    testing_support::SetKeyboardPresent(world(), true);
    // A key the keyboard has no control for never counts.
    close->closeKey = KeyCode::None;
    PressKey(KeyCode::I);
    Frames(2);
    EXPECT_EQ(closes, 0);
}

TEST_F(HotkeyTest, BlockingLastsUntilTheNextEnable) {
    close->SetOnlyWhenActive(true);
    PressKey(KeyCode::I);
    Frames(2);
    EXPECT_EQ(closes, 0);
    close->SetEnabled(false);
    // Enabling clears the blocking flag, which is why the next press closes.
    close->SetEnabled(true);
    PressKey(KeyCode::I);
    Frames(2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(actions, 2);  // never blocked
    // Disabled, neither component reacts.
    close->SetEnabled(false);
    action->SetEnabled(false);
    PressKey(KeyCode::I);
    Frames(2);
    // Unchanged from the 1 close and 2 actions above.
    EXPECT_EQ(actions + closes, 3);
}

class MemoryCleanerTest : public testing_support::TestWorld {
protected:
    void SetUp() override { cleaner = Spawn<MemoryCleaner>("Cleaner")->GetComponent<MemoryCleaner>(); }
    std::function<void()> Note(const std::string& who) {
        // Stores the caller and the frame of the answer, as in "first@12", so both order and
        // timing can be checked. The name is captured by value because the callback may run frames
        // later.
        return [this, who] { done.push_back(who + "@" + std::to_string(world().time().frameCount)); };
    }
    MemoryCleaner* cleaner = nullptr;
    std::vector<std::string> done;
};

TEST_F(MemoryCleanerTest, TheCoolDownRunsOnRealTimeFromTheRequest) {
    cleaner->Clean();
    Frames(3);
    EXPECT_EQ(Resources::unloadUnusedAssetsCount(), 1);
    // One clean-up with collection makes two collect calls and one wait for finalizers, so 2 here
    // means a single clean-up.
    EXPECT_EQ(GarbageCollector::CollectCount(), 2);
    EXPECT_EQ(GarbageCollector::WaitForPendingFinalizersCount(), 1);
    RealSeconds(5.0);
    cleaner->RequestCleanup(false, Note("inside"));  // answered at once, nothing done
    // No frame has run since the request, so a refused one calls back before returning.
    EXPECT_EQ(done.size(), 1u);
    Frames(3);
    EXPECT_EQ(Resources::unloadUnusedAssetsCount(), 1);
    // Paused, the cool-down still runs out.
    world().SetTimeScale(0.0f);
    // Adds up to 10 s and 3 frames since the first request. The refused request must not restart
    // the cool-down: only 5 s have passed since it, less than the wait that was refused above.
    RealSeconds(5.0 - 3 * kStep);
    cleaner->RequestCleanup(false, Note("after"));
    Frames(3);
    EXPECT_EQ(Resources::unloadUnusedAssetsCount(), 2);
    EXPECT_EQ(GarbageCollector::CollectCount(), 2);  // no collection asked for
    ASSERT_EQ(done.size(), 2u);
}

TEST_F(MemoryCleanerTest, ASupersedingRequestAnswersTheEarlierCallersToo) {
    // Without a minimum gap, the later requests supersede the running one instead of being
    // refused.
    cleaner->minSecondsBetweenCleanups = 0.0f;
    int64_t f0 = world().time().frameCount;
    cleaner->RequestCleanup(true, Note("first"));
    Frames(1);  // waiting for its unload
    EXPECT_TRUE(cleaner->IsCleaning());
    cleaner->RequestCleanup(false, Note("second"));
    // A request without a callback is accepted and adds no entry to the list.
    cleaner->RequestCleanup(false, nullptr);
    Frames(4);
    EXPECT_FALSE(cleaner->IsCleaning());
    // One clean-up finished, for all callers in request order, with the collection the first asked for.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].substr(0, 6), "first@");
    EXPECT_EQ(done[1].substr(0, 7), "second@");
    // What follows the @ is the frame number; equal numbers mean both callers were answered in the
    // same frame.
    EXPECT_EQ(done[0].substr(6), done[1].substr(7));
    EXPECT_GT(std::stoll(done[0].substr(6)), f0 + 1);
    // The later requests asked for no collection, but the first one's wish is kept, and carried
    // out once.
    EXPECT_EQ(GarbageCollector::CollectCount(), 2);
    EXPECT_EQ(Resources::unloadUnusedAssetsCount(), 2);  // the first one's unload had begun
}

class ResourceLoaderTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        for (const char* path : {"Test/Rock", "Test/Tree"}) {
            // Drops the five characters of "Test/", leaving the name the spawned object is looked
            // up by.
            std::string name = std::string(path).substr(5);
            Resources::Register(path, [name](World& w) {
                SceneObject* t = w.CreateTemplate(name);
                t->transform()->SetPosition({3, 0, 4});
                return t;
            });
        }
    }
    void TearDown() override {
        // The registry is static and would carry these entries into later tests.
        Resources::Unregister("Test/Rock");
        Resources::Unregister("Test/Tree");
        TestWorld::TearDown();
    }
};

TEST_F(ResourceLoaderTest, OnePathASecondOnGameTimeFailedOnesIncluded) {
    SceneObject* o = world().CreateObject("Loader");
    // Kept inactive until the list is filled, so loading starts with all paths in place.
    o->SetActive(false);
    auto* loader = o->AddComponent<LoadEnvirnmentFromResources>();
    loader->LoadFromResources = {"Test/Rock", "Test/Missing", "Test/Tree", "../Escape"};
    o->SetActive(true);
    std::vector<std::pair<std::string, double>> seen;
    Frames(1);
    double started = world().time().time;
    size_t lines = 0;
    // Four paths at 0, 1, 2 and 3 s fit in 3.5 s.
    while (world().time().time < started + 3.5) {
        // The index carries on between frames, so each log line is stamped once, with the time at
        // which it first appeared.
        for (; lines < log().entries().size(); ++lines)
            seen.emplace_back(log().entries()[lines].message, world().time().time - started);
        Frames(1);
    }
    std::vector<std::string> messages;
    for (auto& s : seen)
        if (s.first.find("load") != std::string::npos) messages.push_back(s.first);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Successfully loaded: Test/Rock", "Failed to load: Test/Missing",
                                        "Successfully loaded: Test/Tree", "Failed to load: ../Escape"}));
    int n = 0;
    for (auto& s : seen) {
        if (s.first.rfind("Successfully loaded: ", 0) != 0 && s.first.rfind("Failed to load: ", 0) != 0)
            continue;
        // Message n is due n seconds after the start, give or take a frame; a failed path takes up
        // its second like the others.
        EXPECT_NEAR(s.second, n, kStep) << s.first;
        ++n;
    }
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Failed to load: Test/Missing"));
    SceneObject* rock = world().FindByPath("Rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->transform()->parent(), nullptr);
    // The copy keeps the position set on its template.
    EXPECT_EQ(rock->transform()->position(), Vector3(3, 0, 4));

    // Paused, the pauses between paths do not run out.
    log().Clear();
    SceneObject* p = world().CreateObject("Paused");
    p->SetActive(false);
    p->AddComponent<LoadEnvirnmentFromResources>()->LoadFromResources = {"Test/Rock", "Test/Tree"};
    world().SetTimeScale(0.0f);
    p->SetActive(true);
    RealSeconds(3.0);
    // The first path needs no wait and loads even while paused; the second waits for a second of
    // game time that does not pass.
    EXPECT_EQ(log().Count("Successfully loaded:"), 1);
    // An empty list loads and logs nothing.
    log().Clear();
    Spawn<LoadEnvirnmentFromResources>("Empty");
    world().SetTimeScale(1.0f);
    Seconds(1.1);
    // With time running again, the paused loader ends its wait and loads the tree. The loader with
    // the empty list adds nothing.
    EXPECT_EQ(log().Messages(), (std::vector<std::string>{"Successfully loaded: Test/Tree"}));
}

using MissionCounterTest = testing_support::TestWorld;

TEST_F(MissionCounterTest, CompletesOnceUntilResetAndSaturates) {
    auto* m = Spawn<MissionProgressCounter>("Mission")->GetComponent<MissionProgressCounter>();
    int raised = 0;
    m->onMissionCompleted.AddListener([&] { ++raised; });
    // The fourth call comes after completion and is ignored: no log line, no second event, and the
    // count stays at 3.
    for (int i = 0; i < 4; ++i) m->AddProgress();
    EXPECT_EQ(log().Messages(), (std::vector<std::string>{"Mission Progress: 1/3", "Mission Progress: 2/3",
                                                          "Mission Progress: 3/3", "Mission Completed!"}));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(m->GetCurrentCount(), 3);
    m->ResetMission();
    log().Clear();
    // Negative and zero steps are accepted and logged, so the count can drop below zero.
    m->AddProgress(-1);
    m->AddProgress(0);
    EXPECT_EQ(log().Messages(),
              (std::vector<std::string>{"Mission Progress: -1/3", "Mission Progress: -1/3"}));
    // -1 + 5 = 4 passes the goal of 3; the count is not cut back to it, and the event fires again
    // because the reset cleared completion.
    m->AddProgress(5);
    EXPECT_TRUE(log().Contains("Mission Progress: 4/3"));
    EXPECT_EQ(raised, 2);
    // The count saturates at the int range.
    m->ResetMission();
    m->requiredCount = INT_MAX;
    m->AddProgress(INT_MAX - 1);
    // A plain int sum would overflow here; the count stops at INT_MAX, which equals the goal and
    // completes the mission.
    m->AddProgress(5);
    EXPECT_EQ(m->currentCount, INT_MAX);
    EXPECT_TRUE(m->isCompleted);
    m->ResetMission();
    m->AddProgress(INT_MIN);
    m->AddProgress(-5);
    // The lower end holds in the same way, and a count that far below the goal completes nothing.
    EXPECT_EQ(m->currentCount, INT_MIN);
    EXPECT_FALSE(m->isCompleted);
}

}  // namespace
