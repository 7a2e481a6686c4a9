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
//
// Layout: waits on a clock (frames, game and real seconds) are small records in one queue, waits
// that carry a request (condition, operation, handle) in another; both are in the order the
// waits began and a pass merges them by that order. Entries point at their routine without
// owning it: an ended routine stays in `retired_` until no queue can point at it any more.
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
    // Register the suspended coroutine `h` of `state` (called by the awaitables).
    void Suspend(RoutineState* state, std::coroutine_handle<> h, WaitKind kind, int64_t frames,
                 double seconds);
    void Suspend(RoutineState* state, std::coroutine_handle<> h, WaitRequest request);
    void End(RoutineState* state);

    void RunWaits();       // frame step 6
    void RunEndOfFrame();  // frame step 9
    // Forgets every wait (world teardown, after every owner has ended its routines).
    void Clear();

private:
    // The suspended coroutine is the routine's `waiting`. A frame wait keeps the frame it ends
    // at; a wait of seconds keeps its start and length (a length of 0 or less is a frame wait,
    // and a longer one cannot end in the frame it began, whose time does not move).
    struct ClockWait {
        RoutineState* state;
        uint64_t order;
        double begin;   // frames: the frame it ends at; seconds: the start on its clock
        double amount;  // seconds
        WaitKind kind;
    };
    struct RequestWait {
        RoutineState* state;
        std::coroutine_handle<> handle;
        uint64_t order;
        int64_t beginFrame;
        WaitRequest request;
        bool done = false;
    };
    struct Resumption {
        RoutineState* state;
        std::coroutine_handle<> handle;
    };

    bool Ready(const ClockWait& w) const;
    // Whether the routine may resume now (running, owner not marked).
    static bool Resumable(const RoutineState* s);
    // false: the wait is over (resumed or dropped).
    bool Keep(RequestWait& w);
    void Resume(RoutineState* state, std::coroutine_handle<> h);
    void DrainImmediate();
    // Drops entries of ended routines everywhere, then lets the ended routines go.
    void Compact();

    World& world_;
    const TimeState& time_;
    std::vector<ClockWait> clock_;
    std::vector<ClockWait> incoming_;  // clock waits begun during a pass, joined after it
    bool passing_ = false;
    std::vector<RequestWait> requests_;
    std::vector<ClockWait> endOfFrame_;
    std::vector<Resumption> immediate_;
    size_t immediateHead_ = 0;
    std::vector<std::shared_ptr<RoutineState>> retired_;
    // The running routines of each owner, by the owner's handle index (emptied by its teardown).
    std::vector<std::vector<std::shared_ptr<RoutineState>>> owned_;
    std::vector<std::shared_ptr<RoutineState>>& OwnedBy(ObjectHandle owner);
    bool draining_ = false;
    uint64_t nextId_ = 1;
    uint64_t nextOrder_ = 1;
};

}  // namespace platform
