// A routine's wait condition is game code: whatever it does to its own routine or its owner, the
// scheduler asks again afterwards whether the routine may resume, and nothing it frees is touched.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Frames counted from the start of the case being run.
int g_frameBase = 0;
std::string At(const std::string& what) {
    return what + "@" + std::to_string(Time::frameCount() - g_frameBase);
}

class Waiter : public Behaviour {
    PLATFORM_OBJECT(Waiter, Behaviour)
public:
    // Run inside the condition the first time it is tested; the condition then answers `answer`.
    std::function<void(Waiter&)> action;
    bool answer = true;
    RoutineHandle self;
    int children = 0;

    Routine Wait() {
        auto condition = [this] { return Test(); };
        co_await WaitUntil(condition);
        Record().push_back(At("resumed"));
    }
    Routine Child(int n) {
        auto ready = [] { return true; };
        co_await WaitUntil(ready);
        Record().push_back(At("child " + std::to_string(n)));
    }

protected:
    void OnDisable() override { Record().push_back(At("OnDisable")); }
    void OnDestroy() override { Record().push_back(At("OnDestroy")); }

private:
    bool Test() {
        Record().push_back(At("condition"));
        if (auto act = std::move(action)) act(*this);
        return answer;
    }
};
void Waiter::Reflect(TypeBuilder<Waiter>&) {}
PLATFORM_REGISTER_TYPE(Waiter, "Tests.Waiter")

using Seq = std::vector<std::string>;

class WaitConditionTest : public testing_support::TestWorld {};

TEST_F(WaitConditionTest, AConditionThatEndsItsRoutineOrItsOwnerIsNotFollowedByTheRoutine) {
    struct Case {
        const char* name;
        std::function<void(Waiter&)> action;
        Seq expected;  // frame 2 tests the condition
    };
    const std::vector<Case> cases = {
        {"answers yes", [](Waiter&) {}, {"condition@2", "resumed@2"}},
        {"destroys its owner at once",
         [](Waiter& w) { w.world()->DestroyImmediate(w.sceneObject()); },
         {"condition@2", "OnDisable@2", "OnDestroy@2"}},
        {"deactivates its owner",
         [](Waiter& w) { w.sceneObject()->SetActive(false); },
         {"condition@2", "OnDisable@2"}},
        {"stops its own routine", [](Waiter& w) { w.StopRoutine(w.self); }, {"condition@2"}},
        {"stops every routine of its owner", [](Waiter& w) { w.StopAllRoutines(); }, {"condition@2"}},
        // Marked in frame 2: no resumption in that frame; its teardown at the frame's end ends it.
        {"destroys its owner at the end of the frame",
         [](Waiter& w) { w.world()->Destroy(w.sceneObject()); },
         {"condition@2", "OnDisable@2", "OnDestroy@2"}},
        {"destroys its owner at once, then throws",
         [](Waiter& w) {
             w.world()->DestroyImmediate(w.sceneObject());
             throw std::runtime_error("gone");
         },
         {"condition@2", "OnDisable@2", "OnDestroy@2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record().clear();
        g_frameBase = world().time().frameCount;
        auto* w = Spawn<Waiter>("Owner")->GetComponent<Waiter>();
        Ref<Waiter> ref = w;
        Frames(1);
        w->action = c.action;
        w->self = w->StartRoutine(w->Wait());
        RoutineHandle handle = w->self;
        Frames(3);
        EXPECT_EQ(Record(), c.expected);
        EXPECT_FALSE(handle.IsRunning());
        if (Waiter* alive = ref.get()) world().DestroyImmediate(alive->sceneObject());
        Record().clear();
    }
}

TEST_F(WaitConditionTest, AConditionThatStartsWaitingRoutinesResumesOnceAndTheyWaitTheirTurn) {
    g_frameBase = 0;
    auto* w = Spawn<Waiter>("Owner")->GetComponent<Waiter>();
    Frames(1);
    w->action = [](Waiter& self) {
        // Enough new waits that the scheduler's lists must grow while the condition runs.
        for (int i = 0; i < 64; ++i) self.StartRoutine(self.Child(i));
    };
    RoutineHandle handle = w->StartRoutine(w->Wait());
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"condition@2", "resumed@2"}));
    EXPECT_FALSE(handle.IsRunning());
    Record().clear();
    Frames(1);
    ASSERT_EQ(Record().size(), 64u);
    EXPECT_EQ(Record().front(), "child 0@3");
    EXPECT_EQ(Record().back(), "child 63@3");
}

}  // namespace
