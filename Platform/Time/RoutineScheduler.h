// `RoutineScheduler`: one world's started routines and their waits (see Routine.h for the
// awaitables and World.h for where in the frame they run).
//
// Rules:
// - A routine belongs to the component it was started on; starting one on an inactive or marked
//   owner warns and gives a handle that is not running.
// - Waits resume at frame step 6 in the order they began (`RunWaits`); every wait except child
//   routines and ended handles yields at least one frame. End-of-frame waits resume at step 9.
// - Nothing resumes while its owner is marked for destruction; its teardown ends the routine.
// - Stopping a routine that is executing ends it at its next suspension; its frame is never
//   destroyed while it runs. When a routine ends, routines awaiting its handle resume at once.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Time/Routine.h"
#include "Platform/Time/Time.h"

namespace platform {

class Component;
class World;

class RoutineScheduler {
public:
    RoutineScheduler(World& world, const TimeState& time) : world_(world), time_(time) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& h);
    void StopAll(Component* owner);
    // Registers the suspended coroutine `h` of `state` (called by the awaitables).
    void Suspend(RoutineState* state, std::coroutine_handle<> h, WaitRequest request);
    void End(RoutineState* state);

    void RunWaits();       // frame step 6
    void RunEndOfFrame();  // frame step 9
    // Forgets every wait (world teardown, after every owner has ended its routines).
    void Clear();

private:
    struct WaitEntry {
        std::shared_ptr<RoutineState> state;
        std::coroutine_handle<> handle;
        WaitRequest request;
        int64_t beginFrame = 0;
        double beginTime = 0;
        double beginReal = 0;
        bool done = false;
    };

    // Callers hold a reference to the routine for the whole call.
    void Resume(RoutineState* state, std::coroutine_handle<> h);
    void DrainImmediate();

    World& world_;
    const TimeState& time_;
    std::vector<WaitEntry> waits_;
    std::vector<WaitEntry> endOfFrame_;
    std::vector<std::pair<std::shared_ptr<RoutineState>, std::coroutine_handle<>>> immediate_;
    bool draining_ = false;
    uint64_t nextId_ = 1;
};

}  // namespace platform
