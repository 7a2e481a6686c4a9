// Waiting routines: start, waits on each clock, ownership and stop rules.
#include <gtest/gtest.h>

#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Each routine appends to Record() as it runs, so a test can compare the exact order of steps.
// Entries with an @ also carry the frame count, which pins down the frame a wait ended on.
class Runner : public Behaviour {
    PLATFORM_OBJECT(Runner, Behaviour)
public:
    Routine Steps() {
        Record().push_back("start@" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        Record().push_back("frame@" + std::to_string(Time::frameCount()));
        co_await WaitSeconds(0.5);
        Record().push_back("game@" + std::to_string(Time::frameCount()));
    }
    Routine WaitReal(double s) {
        co_await WaitRealSeconds(s);
        Record().push_back("real");
    }
    Routine WaitGame(double s) {
        co_await WaitSeconds(s);
        Record().push_back("game");
    }
    Routine Child() {
        Record().push_back("child.begin");
        co_await NextFrame();
        Record().push_back("child.end");
    }
    // Awaits the Routine itself, so Child runs up to its own NextFrame before control returns to
    // the caller. AwaitHandle instead waits on a routine that was started separately.
    Routine Parent() {
        Record().push_back("parent.begin");
        co_await Child();
        Record().push_back("parent.after");
    }
    // Counts before it waits, so ticks is already 1 when StartRoutine returns and grows by one
    // with each frame after that.
    Routine Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine AwaitHandle(RoutineHandle h) {
        co_await h;
        Record().push_back("awaited@" + std::to_string(Time::frameCount()));
    }
    // The test assigns self after StartRoutine returns, and the first NextFrame leaves time for
    // that. StopRoutine does not cut the body off on the spot: the routine ends at the next
    // co_await.
    Routine StopSelf() {
        co_await NextFrame();
        Record().push_back("before");
        StopRoutine(self);
        co_await NextFrame();
        Record().push_back("never");
    }
    Routine Until() {
        // The lambda is a named local, so it lives in the coroutine frame for as long as the wait
        // may call it.
        auto ready = [this] { return flag; };
        co_await WaitUntil(ready);
        Record().push_back("until@" + std::to_string(Time::frameCount()));
    }
    int ticks = 0;
    bool flag = false;
    RoutineHandle self;

    void Ping() { Record().push_back("ping@" + std::to_string(Time::frameCount())); }
};
// Gives Ping the name that Invoke, IsInvoking and CancelInvoke are called with. "Missing" is not
// registered here, so invoking it logs an error.
void Runner::Reflect(TypeBuilder<Runner>& b) {
    b.Method("Ping", &Runner::Ping);
}
PLATFORM_REGISTER_TYPE(Runner, "Tests.Runner")

using Seq = std::vector<std::string>;
using RoutineTest = testing_support::TestWorld;

TEST_F(RoutineTest, StartsSynchronouslyAndWaitsFramesAndGameTime) {
    Runner* r = Spawn<Runner>()->GetComponent<Runner>();
    Frames(1);  // frame 1
    RoutineHandle h = r->StartRoutine(r->Steps());
    EXPECT_EQ(Record(), (Seq{"start@1"}));
    EXPECT_TRUE(h.IsRunning());
    Frames(1);
    EXPECT_EQ(Record().back(), "frame@2");
    Frames(31);  // 0.484 s since frame 2
    EXPECT_EQ(Record().back(), "frame@2");
    Frames(1);  // 32 frames = 0.5 s exactly
    EXPECT_EQ(Record().back(), "game@34");
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, GameTimeFreezesAtTimeScaleZeroRealTimeDoesNot) {
    Runner* r = Spawn<Runner>()->GetComponent<Runner>();
    world().SetTimeScale(0);
    r->StartRoutine(r->WaitGame(0.1));
    r->StartRoutine(r->WaitReal(0.1));
    Frames(20);
    EXPECT_EQ(Record(), (Seq{"real"}));
    world().SetTimeScale(1);
    // At 1/64 s a frame, 6 frames give 0.094 s of game time and 7 give 0.109 s, so the 0.1 s wait
    // ends on the seventh. The 20 frames at scale zero added nothing to it.
    Frames(7);
    EXPECT_EQ(Record(), (Seq{"real", "game"}));
}

TEST_F(RoutineTest, ZeroSecondWaitStillYieldsAFrame) {
    Runner* r = Spawn<Runner>()->GetComponent<Runner>();
    r->StartRoutine(r->WaitGame(0));
    EXPECT_TRUE(Record().empty());
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"game"}));
}

TEST_F(RoutineTest, ChildRoutineResumesParentAtOnce) {
    Runner* r = Spawn<Runner>()->GetComponent<Runner>();
    r->StartRoutine(r->Parent());
    EXPECT_EQ(Record(), (Seq{"parent.begin", "child.begin"}));
    // One frame must bring both child.end and parent.after; a parent resumed a frame later would
    // leave the last entry out.
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"parent.begin", "child.begin", "child.end", "parent.after"}));
}

TEST_F(RoutineTest, SurvivesDisabledComponentStopsWithDeactivatedObject) {
    SceneObject* o = Spawn<Runner>();
    Runner* r = o->GetComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->Forever());
    r->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(r->ticks, 4);
    // Deactivating ends the routine within the call, with no frame in between, and activating
    // again does not restart it, so ticks stays at 4.
    o->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    o->SetActive(true);
    Frames(3);
    EXPECT_EQ(r->ticks, 4);
    // Starting on an inactive owner warns and gives a handle that is not running.
    o->SetActive(false);
    EXPECT_FALSE(r->StartRoutine(r->Forever()).IsRunning());
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "StartRoutine"));
}

TEST_F(RoutineTest, AwaitingAHandleResumesWhenItEndsAndStopSelfEndsAtNextSuspension) {
    Runner* r = Spawn<Runner>()->GetComponent<Runner>();
    RoutineHandle forever = r->StartRoutine(r->Forever());
    r->StartRoutine(r->AwaitHandle(forever));
    Frames(2);
    // No frame runs between this call and the check, so the waiter is resumed inside StopRoutine
    // and records the current frame, 2.
    r->StopRoutine(forever);
    EXPECT_EQ(Record(), (Seq{"awaited@2"}));
    r->StopRoutine(forever);  // stopping a finished handle does nothing
    Record().clear();
    r->self = r->StartRoutine(r->StopSelf());
    Frames(2);
    EXPECT_EQ(Record(), (Seq{"before"}));
    EXPECT_FALSE(r->self.IsRunning());
}

TEST_F(RoutineTest, WaitUntilIsFirstTestedNextFrame) {
    Runner* r = Spawn<Runner>()->GetComponent<Runner>();
    r->flag = true;
    r->StartRoutine(r->Until());
    EXPECT_TRUE(Record().empty());
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"until@1"}));
}

TEST_F(RoutineTest, DestroyedOwnerStopsRoutines) {
    SceneObject* o = Spawn<Runner>();
    Runner* r = o->GetComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->Forever());
    world().Destroy(o);
    Frames(1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, DelayedCallsByName) {
    Runner* r = Spawn<Runner>()->GetComponent<Runner>();
    r->Invoke("Ping", 0.25f);
    r->Invoke("Ping", 0.25f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    Frames(15);
    EXPECT_TRUE(Record().empty());
    Frames(1);  // 16 frames = 0.25 s: both pending calls run
    EXPECT_EQ(Record(), (Seq{"ping@16", "ping@16"}));
    EXPECT_FALSE(r->IsInvoking("Ping"));
    Record().clear();
    r->InvokeRepeating("Ping", 0.0f, 0.125f);
    r->SetEnabled(false);  // still runs while disabled
    // A period of 0.125 s is 8 frames, so 17 frames hold the call with zero delay and two repeats.
    // The 20 frames after CancelInvoke would have room for more.
    Frames(17);
    EXPECT_EQ(Record().size(), 3u);
    r->CancelInvoke("Ping");
    Frames(20);
    EXPECT_EQ(Record().size(), 3u);
    r->Invoke("Missing", 0);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Missing"));
}

}  // namespace
