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
//   destroyed while it runs, nor while its wait condition runs. When a routine ends, routines
//   awaiting its handle resume at once.
// - Game code (a routine step, a wait condition) may start, stop and destroy anything: after it
//   returns, the scheduler asks again whether the routine still runs and its owner may still
//   receive it, and it holds no reference into its lists across the call.
//
// Layout: every wait is a 32-byte record in one list, in the order the waits began, so a pass
// walks one contiguous list and keeps it in order by compacting it; new waits gather in a second
// list that joins behind at the next pass. A record points at its
// routine's state, which carries what the pass asks (running, its owner marked) so that the pass
// reads nothing else of the owner. Waits that carry a request (a condition, an operation, a
// routine's handle) keep it in a numbered slot beside the list. Records point at their routine
// without owning it: an ended routine stays in `retired_` until no list can point at it any more.
#pragma once

#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Time/Routine.h"
#include "Platform/Time/Time.h"

namespace platform {

class Component;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& h);
    void StopAll(Component* owner);
    // The owner was marked for destruction: its routines resume no more (its teardown ends them).
    void OwnerMarked(const Component* owner);
    // Register the suspended coroutine `h` of `state` (called by the awaitables).
    void SuspendFrames(RoutineState* state, std::coroutine_handle<> h, int64_t frames);
    void Suspend(RoutineState* state, std::coroutine_handle<> h, WaitKind kind, double seconds);
    void Suspend(RoutineState* state, std::coroutine_handle<> h, WaitRequest request);

    void RunWaits();       // frame step 6
    void RunEndOfFrame();  // frame step 9
    // Forgets every wait (world teardown, after every owner has ended its routines).
    void Clear();

private:
    // A frame wait keeps the frame it ends at; a wait of seconds its start and length on its clock
    // (a length of 0 or less is a frame wait, and a longer one cannot end in the frame it began,
    // whose time does not move); a request wait the slot of its request. Clock waits resume the
    // routine's `waiting` coroutine, request waits the one in their slot.
    struct Wait {
        RoutineState* state;
        double begin;
        double amount;
        WaitKind kind;
        uint32_t slot;
    };
    // Wait records in one growable block: an append is a store and an increment, so that a routine
    // that waits again costs little.
    class WaitList {
    public:
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        Wait& operator[](size_t i) { return data_[i]; }
        Wait* begin() { return data_.get(); }
        Wait* end() { return data_.get() + size_; }
        void push_back(const Wait& w) { Append() = w; }
        // A new record at the end, its fields left for the caller to fill.
        Wait& Append() {
            if (size_ == capacity_) [[unlikely]]
                Grow();
            return data_[size_++];
        }
        void Truncate(size_t n) { size_ = n; }
        void clear() { size_ = 0; }
        void Append(WaitList& other);
        void swap(WaitList& other) noexcept {
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
        }
        template <class Pred>
        void EraseIf(Pred pred) {
            size_ = static_cast<size_t>(std::remove_if(begin(), end(), pred) - begin());
        }

    private:
        void Grow();
        std::unique_ptr<Wait[]> data_;
        size_t size_ = 0;
        size_t capacity_ = 0;
    };
    struct RequestSlot {
        WaitRequest request;
        RoutineState* state = nullptr;
        std::coroutine_handle<> handle;
        int64_t beginFrame = 0;
        bool done = false;  // resumed or dropped already (a handle wait ended by `End`)
    };
    struct Resumption {
        RoutineState* state;
        std::coroutine_handle<> handle;
    };

    static bool Resumable(const RoutineState* s) { return s->running && !s->ownerMarked; }
    static bool CarriesRequest(WaitKind k) {
        return k == WaitKind::Until || k == WaitKind::Operation || k == WaitKind::Handle;
    }
    bool Ready(const Wait& w) const;
    // false: the wait is over (resumed or dropped).
    bool Keep(const Wait& w);
    void Add(const Wait& w) { incoming_.push_back(w); }
    bool KeepRequest(const Wait& w);
    // Runs the condition of the wait in `slot`; true when the routine should resume now.
    bool TestCondition(RoutineState* state, uint32_t slot, bool& keep);
    void Resume(RoutineState* state, std::coroutine_handle<> h);
    void End(RoutineState* state);
    void DrainImmediate();
    uint32_t TakeSlot();
    void FreeSlot(uint32_t slot);
    // Drops the records of ended routines everywhere, then lets the ended routines go.
    void Compact();
    void Link(RoutineState* state);
    void Unlink(RoutineState* state);

    const TimeState& time_;
    WaitList waits_;
    WaitList incoming_;  // waits begun since the last pass, joined at the next
    WaitList endOfFrame_;
    std::vector<RequestSlot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Resumption> immediate_;
    size_t immediateHead_ = 0;
    bool draining_ = false;
    std::vector<std::shared_ptr<RoutineState>> retired_;
    // The first running routine of each owner, by the owner's handle index; the rest are chained
    // through their states (emptied by the owner's teardown).
    std::vector<RoutineState*> owned_;
    uint64_t nextId_ = 1;
};

}  // namespace platform
