// Game code that the scheduler runs (a delayed call, a routine step, a trigger) may destroy,
// deactivate or stop what is running it: each such case as a recorded sequence.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

using Act = std::function<void(class Actor&)>;

// Provides a component whose callbacks run an action chosen by the test, so that game code can end
// its own component from inside a delayed call, a routine step, LateUpdate or a trigger. Callbacks
// and routine steps append a tagged line to the shared record, and the tests compare that record
// with an exact sequence. What is missing from a sequence matters as much as its order: a missing
// line shows that the scheduler did not go on with a component or routine that had ended.
class Actor : public Behaviour {
    PLATFORM_OBJECT(Actor, Behaviour)
public:
    Act onPing;
    Act onLateUpdate;
    Act onTrigger;
    std::string tag = "A";
    // Filled in by the test once StartRoutine returns. Steps waits a frame before it acts, so an
    // action that stops this handle finds it set.
    RoutineHandle self;

    void Ping() {
        Record().push_back(tag + ".ping@" + std::to_string(Time::frameCount()));
        if (onPing) onPing(*this);
    }
    // The action is taken by value, so it lives in the coroutine's own frame and stays callable
    // across the wait, whatever becomes of the caller's copy.
    Routine Steps(Act act) {
        co_await NextFrame();
        Record().push_back(tag + ".step 1");
        act(*this);
        // Reads a member after the action may have destroyed this component, so the component's
        // memory has to outlast the step that is running.
        Record().push_back(tag + ".after the act");
        co_await NextFrame();
        Record().push_back(tag + ".step 2");
    }
    Routine AwaitHandle(RoutineHandle h) {
        co_await h;
        Record().push_back(tag + ".awaited");
    }
    Routine Forever() {
        for (;;) co_await NextFrame();
    }
    Routine AtEndOfFrame() {
        co_await EndOfFrame();
        Record().push_back(tag + ".end of frame");
    }

protected:
    void LateUpdate() override {
        // Moved into a local first, so the function being run is not held by the member while it
        // acts on this actor.
        if (auto act = std::move(onLateUpdate)) act(*this);
    }
    void OnTriggerEnter(Collider*) override {
        Record().push_back(tag + ".trigger");
        if (onTrigger) onTrigger(*this);
    }
    void OnDisable() override { Record().push_back(tag + ".OnDisable"); }
    void OnDestroy() override { Record().push_back(tag + ".OnDestroy"); }
};
void Actor::Reflect(TypeBuilder<Actor>& b) {
    // Invoke asks for the method by this name, so the string has to match the one used in the
    // tests.
    b.Method("Ping", &Actor::Ping);
}
PLATFORM_REGISTER_TYPE(Actor, "Tests.Actor")

using Seq = std::vector<std::string>;

// Teardown happens inside the call: OnDisable and OnDestroy are recorded before it returns.
void DestroyNow(Actor& a) {
    a.world()->DestroyImmediate(a.sceneObject());
}
// Only marks the object. Its OnDisable and OnDestroy come at the end of the frame, after the
// running callback has finished.
void DestroyAtFrameEnd(Actor& a) {
    a.world()->Destroy(a.sceneObject());
}

class SchedulerReentryTest : public testing_support::TestWorld {
protected:
    Actor* Make(const std::string& tag) {
        auto* a = Spawn<Actor>(tag)->GetComponent<Actor>();
        a->tag = tag;
        return a;
    }
};

TEST_F(SchedulerReentryTest, ADelayedCallThatEndsItsComponentLeavesItsOtherPendingCallsUnrun) {
    const std::pair<const char*, Act> cases[] = {
        {"destroys its object at once", DestroyNow},
        {"destroys its object at the end of the frame", DestroyAtFrameEnd},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        Record().clear();
        Actor* a = Make("A");
        a->onPing = act;
        a->Invoke("Ping", 0);
        // Both calls are due in the same frame. The first ends the component, so a second ping in
        // the record would mean that the scheduler ran a call for an ended owner.
        a->Invoke("Ping", 0);
        Frames(2);
        // The ping runs in the first of the two frames, one before the current count. The world is
        // shared by the cases: the first gives 2 - 1 = 1, the second 4 - 1 = 3.
        const int at = world().time().frameCount - 1;
        EXPECT_EQ(Record(), (Seq{"A.ping@" + std::to_string(at), "A.OnDisable", "A.OnDestroy"}));
    }
}

TEST_F(SchedulerReentryTest, ADelayedCallRequestedByItselfRunsInTheNextFrame) {
    Actor* a = Make("A");
    // A zero delay asked for from within a delayed call waits for the next frame. Were it served
    // in the same pass, this action would keep that pass going forever.
    a->onPing = [](Actor& self) { self.Invoke("Ping", 0); };
    a->Invoke("Ping", 0);
    Frames(3);
    EXPECT_EQ(Record(), (Seq{"A.ping@1", "A.ping@2", "A.ping@3"}));
}

TEST_F(SchedulerReentryTest, ARoutineStepThatEndsItsOwnerRunsToItsSuspensionAndNoFurther) {
    struct Case {
        const char* name;
        Act act;
        Seq expected;
    };
    // In each sequence the running step reaches "after the act" and "step 2" is absent. The place
    // of OnDisable tells immediate teardown, before that line, from deferred teardown, after it.
    const Case cases[] = {
        {"destroys its owner at once",
         DestroyNow,
         {"A.step 1", "A.OnDisable", "A.OnDestroy", "A.after the act"}},
        {"deactivates its owner",
         [](Actor& a) { a.sceneObject()->SetActive(false); },
         {"A.step 1", "A.OnDisable", "A.after the act"}},
        {"stops itself", [](Actor& a) { a.StopRoutine(a.self); }, {"A.step 1", "A.after the act"}},
        {"stops every routine of its owner",
         [](Actor& a) { a.StopAllRoutines(); },
         {"A.step 1", "A.after the act"}},
        {"destroys its owner at the end of the frame",
         DestroyAtFrameEnd,
         {"A.step 1", "A.after the act", "A.OnDisable", "A.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record().clear();
        Actor* a = Make("A");
        Ref<Actor> ref = a;
        a->self = a->StartRoutine(a->Steps(c.act));
        // A copy outside the actor, since the actor may be gone when the handle is checked.
        RoutineHandle handle = a->self;
        Frames(3);
        EXPECT_EQ(Record(), c.expected);
        EXPECT_FALSE(handle.IsRunning());
        // The reference yields null for a destroyed actor, so this removes just the objects that
        // their case left alive, before the next case spawns its own.
        if (Actor* alive = ref.get()) world().DestroyImmediate(alive->sceneObject());
    }
}

TEST_F(SchedulerReentryTest, AnAwaiterResumesAtOnceWhenTheOwnerOfTheAwaitedRoutineIsDestroyed) {
    Actor* waiter = Make("W");
    Actor* other = Make("O");
    RoutineHandle forever = other->StartRoutine(other->Forever());
    waiter->StartRoutine(waiter->AwaitHandle(forever));
    Frames(2);
    world().DestroyImmediate(other->sceneObject());
    // No frame runs after the destruction, so the waiter was resumed inside DestroyImmediate,
    // between the owner's OnDisable and its OnDestroy.
    EXPECT_EQ(Record(), (Seq{"O.OnDisable", "W.awaited", "O.OnDestroy"}));
    EXPECT_FALSE(forever.IsRunning());
}

TEST_F(SchedulerReentryTest, AnEndOfFrameWaitWhoseOwnerIsMarkedInLateUpdateNeverResumes) {
    Actor* a = Make("A");
    Frames(1);
    RoutineHandle h = a->StartRoutine(a->AtEndOfFrame());
    // LateUpdate comes before end-of-frame waits resume. The mark alone must hold the routine
    // back, even though the object is not torn down yet.
    a->onLateUpdate = DestroyAtFrameEnd;
    Frames(2);
    EXPECT_EQ(Record(), (Seq{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(SchedulerReentryTest, ATriggerCallbackThatEndsItsObjectKeepsTheNextComponentUnserved) {
    const std::pair<const char*, Act> cases[] = {
        {"destroys it at once", DestroyNow},
        {"destroys it at the end of the frame", DestroyAtFrameEnd},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        Record().clear();
        SceneObject* o = Spawn<Actor, Actor>("Pair");
        auto both = o->GetComponents<Actor>();
        both[0]->tag = "first";
        both[1]->tag = "second";
        both[0]->onTrigger = act;
        // The null collider is enough because OnTriggerEnter ignores its argument. Delivery
        // happens outside a frame, so the deferred case is torn down by the frame that follows.
        world().DeliverTrigger(o, TriggerPhase::Enter, nullptr);
        Frames(1);
        // There is no "second.trigger" in either case, and both components are disabled before the
        // first of them is destroyed.
        EXPECT_EQ(Record(), (Seq{"first.trigger", "first.OnDisable", "second.OnDisable", "first.OnDestroy",
                                 "second.OnDestroy"}));
    }
}

}  // namespace
