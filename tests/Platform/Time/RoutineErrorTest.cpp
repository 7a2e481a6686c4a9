// A routine that throws ends, logged with its owner; a routine awaiting it ends at once, and the
// frame and every other routine go on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Starts routines that fail in three ways (in an awaited child after a frame, in a child at once,
// in a wait condition) beside one that does not fail. Each routine writes to the shared record
// before and after its waits, so the order of entries shows who ran and who was cut off, and the
// log is then checked for the owner's name.
class Flow : public Behaviour {
    PLATFORM_OBJECT(Flow, Behaviour)
public:
    Routine Child() {
        Record().emplace_back("child waits");
        co_await NextFrame();
        Record().emplace_back("child throws");
        throw std::runtime_error("child broke");
    }
    Routine Parent() {
        Record().emplace_back("parent begins");
        co_await Child();
        Record().emplace_back("after the child");  // never reached
    }
    Routine ImmediateChild() {
        throw std::runtime_error("at once");
        // Unreachable, but its presence makes this function a coroutine. Without it the exception
        // would leave the plain call instead of being raised in a routine body.
        co_return;
    }
    Routine ParentOfImmediate() {
        co_await ImmediateChild();
        Record().emplace_back("after the immediate child");  // never reached
    }
    Routine Ticks() {
        for (int i = 0; i < 3; ++i) {
            Record().emplace_back("tick " + std::to_string(i));
            co_await NextFrame();
        }
    }
    Routine BadCondition() {
        // This throws while the condition is being tested, not in the routine's own body, which is
        // why its log line speaks of a wait condition and not of a routine step.
        auto broken = []() -> bool { throw std::runtime_error("condition broke"); };
        co_await WaitUntil(broken);
        Record().emplace_back("after the condition");  // never reached
    }
};
void Flow::Reflect(TypeBuilder<Flow>&) {}
PLATFORM_REGISTER_TYPE(Flow, "Tests.Flow")

using Seq = std::vector<std::string>;

class RoutineErrorTest : public testing_support::TestWorld {};

TEST_F(RoutineErrorTest, AnAwaitedChildThatThrowsEndsItsParentAtOnce) {
    auto* f = Spawn<Flow>("Owner")->GetComponent<Flow>();
    RoutineHandle parent = f->StartRoutine(f->Parent());
    RoutineHandle immediate = f->StartRoutine(f->ParentOfImmediate());
    RoutineHandle ticks = f->StartRoutine(f->Ticks());
    RoutineHandle condition = f->StartRoutine(f->BadCondition());
    // Checked before any frame has run: the child fails during StartRoutine itself, and its parent
    // is over by the time that returns.
    EXPECT_FALSE(immediate.IsRunning());
    Frames(3);
    // The child's throw falls between tick 0 and tick 1, and the ticks still reach 2, so the
    // failure stopped neither the frame nor the unrelated routine.
    EXPECT_EQ(Record(), (Seq{"parent begins", "child waits", "tick 0", "child throws", "tick 1", "tick 2"}));
    EXPECT_FALSE(parent.IsRunning());
    EXPECT_FALSE(condition.IsRunning());
    EXPECT_FALSE(world().inFrame());
    EXPECT_TRUE(log().Contains(LogLevel::Error, "a routine step of Flow on Owner threw: child broke"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "threw: at once"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "wait condition of Flow on Owner threw: condition broke"));
}

}  // namespace
