#include "Platform/Time/RoutineScheduler.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/SceneObject.h"

namespace platform {

namespace detail {
namespace {
[[gnu::cold, gnu::noinline]] void NotScheduled() {
    Log::Error("A routine awaited outside StartRoutine; it will not resume.");
}
bool Schedulable(const RoutineState* state) {
    if (state && state->scheduler) [[likely]]
        return true;
    NotScheduled();
    return false;
}
}  // namespace

void SuspendFrames(RoutineState* state, std::coroutine_handle<> h, int64_t frames) {
    if (Schedulable(state)) state->scheduler->SuspendFrames(state, h, frames);
}

void SuspendRoutine(RoutineState* state, std::coroutine_handle<> h, WaitKind kind, double seconds) {
    if (Schedulable(state)) state->scheduler->Suspend(state, h, kind, seconds);
}

void SuspendRoutine(RoutineState* state, std::coroutine_handle<> h, WaitRequest request) {
    if (Schedulable(state)) state->scheduler->Suspend(state, h, std::move(request));
}
}  // namespace detail

inline void RoutineScheduler::Resume(RoutineState* keep, std::coroutine_handle<> h) {
    // The routine stays alive for the whole call: its owner's chain or `retired_` holds it. A
    // suspended routine is never executing, so this is never nested for one routine.
    keep->executing = true;
    h.resume();
    keep->executing = false;
    if (keep->stopRequested | !keep->running) [[unlikely]] {
        End(keep);  // stopped while it ran, or finished (Routine.cpp: the final suspension)
        keep->top.Destroy();
    }
    if (!immediate_.empty()) [[unlikely]]
        DrainImmediate();
}

bool RoutineScheduler::Ready(const Wait& w) const {
    switch (w.kind) {
        case WaitKind::Frames:
            return static_cast<double>(time_.frameCount) >= w.begin;
        case WaitKind::GameTime:
            return time_.time - w.begin >= w.amount;
        case WaitKind::RealTime:
            return time_.realtime - w.begin >= w.amount;
        default:
            return false;
    }
}

bool RoutineScheduler::Keep(const Wait& w) {
    RoutineState* state = w.state;
    if (CarriesRequest(w.kind)) return KeepRequest(w);
    if (!state->running) return false;
    if (state->ownerMarked || !Ready(w)) return true;
    Resume(state, state->waiting);
    return false;
}

bool RoutineScheduler::KeepRequest(const Wait& w) {
    const uint32_t slot = w.slot;
    RoutineState* state = w.state;
    if (slots_[slot].done || !state->running) {
        FreeSlot(slot);
        return false;
    }
    if (state->ownerMarked) return true;
    const bool nextFrame = time_.frameCount > slots_[slot].beginFrame;
    bool ready = false;
    switch (slots_[slot].request.kind) {
        case WaitKind::Until: {
            if (!nextFrame) return true;
            bool keep = true;
            ready = TestCondition(state, slot, keep);
            if (!keep) {
                FreeSlot(slot);
                return false;
            }
            break;
        }
        case WaitKind::Operation: {
            const AsyncOperationPtr& op = slots_[slot].request.operation;
            ready = nextFrame && (!op || op->isDone);
            break;
        }
        case WaitKind::Handle: {
            const std::shared_ptr<RoutineState>& awaited = slots_[slot].request.awaited;
            ready = !awaited || !awaited->running;
            break;
        }
        default:
            break;
    }
    if (!ready) return true;
    const std::coroutine_handle<> h = slots_[slot].handle;
    FreeSlot(slot);
    Resume(state, h);
    return false;
}

bool RoutineScheduler::TestCondition(RoutineState* state, uint32_t slot, bool& keep) {
    // The condition is game code: it may end this routine, destroy or deactivate its owner, or
    // start routines that wait too (the slots may move). Taken out of its slot while it runs, and
    // the routine counts as executing, so that its frame outlives the call.
    std::function<bool()> condition = std::move(slots_[slot].request.predicate);
    if (!condition) return true;
    bool ready = false;
    const bool wasExecuting = state->executing;
    state->executing = true;
    const bool returned = GuardedCall(Object::Resolve(state->owner), "a routine's wait condition",
                                      [&] { ready = condition(); });
    state->executing = wasExecuting;
    if (!returned) state->stopRequested = true;  // a condition that throws ends its routine
    if (!state->running || state->stopRequested) {
        if (!state->executing) {
            End(state);
            state->top.Destroy();
        }
        keep = false;
        DrainImmediate();
        return false;
    }
    slots_[slot].request.predicate = std::move(condition);
    // Marked by the condition (a deferred Destroy): it waits for its teardown.
    return ready && !state->ownerMarked;
}

void RoutineScheduler::RunWaits() {
    // Only the waits that exist when the pass begins: every new wait goes to `incoming_`, so this
    // list does not move while game code runs.
    // Waits begun since the last pass are younger than every wait in the list: they join behind.
    if (!incoming_.empty()) {
        if (waits_.empty())
            waits_.swap(incoming_);
        else
            waits_.Append(incoming_);
        incoming_.clear();
    }
    const size_t count = waits_.size();
    const double frame = static_cast<double>(time_.frameCount);
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        const Wait& w = waits_[i];         // the list does not move during the pass
        if (w.kind == WaitKind::Frames) {  // the common wait, taken first
            RoutineState* s = w.state;
            if (!s->running) continue;
            if (s->ownerMarked || frame < w.begin) {
                waits_[kept++] = w;
                continue;
            }
            Resume(s, s->waiting);
            continue;
        }
        const Wait copy = w;
        if (Keep(copy)) waits_[kept++] = copy;
    }
    waits_.Truncate(kept);
}

void RoutineScheduler::RunEndOfFrame() {
    if (!endOfFrame_.empty()) {
        WaitList due;
        due.swap(endOfFrame_);
        for (const Wait& w : due) {
            if (!w.state->running) continue;
            if (w.state->ownerMarked) {
                endOfFrame_.push_back(w);  // owner dies this frame: its teardown ends it
                continue;
            }
            Resume(w.state, w.state->waiting);
        }
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (retired_.empty()) return;
    auto ended = [this](const Wait& w) {
        if (w.state->running) return false;
        if (CarriesRequest(w.kind)) FreeSlot(w.slot);
        return true;
    };
    waits_.EraseIf(ended);
    incoming_.EraseIf(ended);
    endOfFrame_.EraseIf([](const Wait& w) { return !w.state->running; });
    if (immediateHead_ >= immediate_.size()) {
        immediate_.clear();
        immediateHead_ = 0;
    }
    if (!immediate_.empty()) return;  // still pointed at; the next pass lets them go
    retired_.clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->id = nextId_++;
    state->scheduler = this;
    if (!routine.valid()) {
        state->running = false;
        return RoutineHandle(state);
    }
    if (!owner || !owner->life().CanReceive() || !owner->sceneObject()->activeInHierarchy()) {
        Log::Warning("StartRoutine: {0} is inactive or being destroyed; the routine does not run.",
                     owner ? owner->name() : std::string("null"));
        state->running = false;
        return RoutineHandle(state);
    }
    state->owner = owner->handle();
    state->top = std::move(routine);
    state->top.handle().promise().state = state.get();
    state->self = state;
    Link(state.get());
    Resume(state.get(), state->top.handle());
    return RoutineHandle(state);
}

void RoutineScheduler::Link(RoutineState* state) {
    const uint32_t index = state->owner.index;
    if (index >= owned_.size()) owned_.resize(index + 1, nullptr);
    RoutineState*& head = owned_[index];
    state->nextOfOwner = head;
    state->prevOfOwner = nullptr;
    if (head) head->prevOfOwner = state;
    head = state;
}

void RoutineScheduler::Unlink(RoutineState* state) {
    if (state->prevOfOwner)
        state->prevOfOwner->nextOfOwner = state->nextOfOwner;
    else if (state->owner.index < owned_.size() && owned_[state->owner.index] == state)
        owned_[state->owner.index] = state->nextOfOwner;
    if (state->nextOfOwner) state->nextOfOwner->prevOfOwner = state->prevOfOwner;
    state->prevOfOwner = state->nextOfOwner = nullptr;
}

void RoutineScheduler::SuspendFrames(RoutineState* state, std::coroutine_handle<> h, int64_t frames) {
    if (state->stopRequested || !state->running) return;  // ends now; destroyed once it returns
    state->waiting = h;
    Wait& w = incoming_.Append();
    w.state = state;
    w.begin = static_cast<double>(time_.frameCount + frames);
    w.kind = WaitKind::Frames;
}

void RoutineScheduler::Suspend(RoutineState* state, std::coroutine_handle<> h, WaitKind kind,
                               double seconds) {
    if (state->stopRequested || !state->running) return;  // ends now; destroyed once it returns
    state->waiting = h;
    Wait w{state, 0.0, 0.0, kind, 0};
    switch (kind) {
        case WaitKind::GameTime:
        case WaitKind::RealTime:
            if (!(seconds > 0)) {
                w.kind = WaitKind::Frames;
                w.begin = static_cast<double>(time_.frameCount + 1);
                break;
            }
            w.begin = kind == WaitKind::GameTime ? time_.time : time_.realtime;
            w.amount = seconds;
            break;
        case WaitKind::EndOfFrame:
            // Awaited during this frame's end-of-frame pass: the next frame's.
            endOfFrame_.push_back(w);
            return;
        default:
            break;
    }
    Add(w);
}

void RoutineScheduler::Suspend(RoutineState* state, std::coroutine_handle<> h, WaitRequest request) {
    if (state->stopRequested || !state->running) return;
    if (request.kind == WaitKind::Handle && request.awaited) ++request.awaited->handleWaiters;
    const WaitKind kind = request.kind;
    const uint32_t slot = TakeSlot();
    RequestSlot& s = slots_[slot];
    s.request = std::move(request);
    s.state = state;
    s.handle = h;
    s.beginFrame = time_.frameCount;
    s.done = false;
    Add(Wait{state, 0.0, 0.0, kind, slot});
}

uint32_t RoutineScheduler::TakeSlot() {
    if (!freeSlots_.empty()) {
        const uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    slots_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
}

void RoutineScheduler::FreeSlot(uint32_t slot) {
    RequestSlot& s = slots_[slot];
    s.request = WaitRequest{};
    s.state = nullptr;
    s.handle = {};
    s.done = true;
    freeSlots_.push_back(slot);
}

void RoutineScheduler::End(RoutineState* state) {
    if (!state->running) return;
    state->running = false;
    Unlink(state);
    if (state->self) retired_.push_back(std::move(state->self));
    // Routines awaiting this one's handle resume at once.
    if (state->handleWaiters > 0)
        for (RequestSlot& s : slots_)
            if (!s.done && s.state && s.request.kind == WaitKind::Handle &&
                s.request.awaited.get() == state) {
                s.done = true;
                --state->handleWaiters;
                immediate_.push_back({s.state, s.handle});
            }
    if (!state->executing) state->top.Destroy();
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    RoutineState* s = h.state().get();
    if (!s || !s->running) return;
    if (s->executing) {
        s->stopRequested = true;  // ends at its next suspension
        return;
    }
    End(s);
    DrainImmediate();
}

void RoutineScheduler::StopAll(Component* owner) {
    if (!owner) return;
    const uint32_t index = owner->handle().index;
    if (index >= owned_.size() || !owned_[index]) return;
    // Taken out of the chain first, so that what ending one of them runs cannot reach the rest.
    RoutineState* s = owned_[index];
    owned_[index] = nullptr;
    std::vector<RoutineState*> list;
    for (; s; s = s->nextOfOwner) list.push_back(s);
    for (RoutineState* r : list) {
        r->prevOfOwner = r->nextOfOwner = nullptr;
        if (!r->running) continue;
        if (r->executing) {
            r->stopRequested = true;  // ends when it next suspends, or when its condition returns
            if (r->self) retired_.push_back(std::move(r->self));
        } else {
            End(r);
        }
    }
    DrainImmediate();
}

void RoutineScheduler::OwnerMarked(const Component* owner) {
    const uint32_t index = owner->handle().index;
    if (index >= owned_.size()) return;
    for (RoutineState* s = owned_[index]; s; s = s->nextOfOwner) s->ownerMarked = true;
}

void RoutineScheduler::DrainImmediate() {
    if (draining_) return;
    draining_ = true;
    while (immediateHead_ < immediate_.size()) {
        Resumption r = immediate_[immediateHead_++];
        if (!Resumable(r.state)) continue;
        Resume(r.state, r.handle);
    }
    immediate_.clear();
    immediateHead_ = 0;
    draining_ = false;
}

void RoutineScheduler::WaitList::Grow() {
    const size_t capacity = capacity_ < 64 ? 64 : capacity_ * 2;
    auto grown = std::make_unique_for_overwrite<Wait[]>(capacity);
    std::copy(begin(), end(), grown.get());
    data_ = std::move(grown);
    capacity_ = capacity;
}

void RoutineScheduler::WaitList::Append(WaitList& other) {
    for (const Wait& w : other) push_back(w);
}

void RoutineScheduler::Clear() {
    // Every owner has ended its routines by now; whatever still runs ends here.
    for (RoutineState* head : std::vector<RoutineState*>(owned_))
        for (RoutineState* s = head; s;) {
            RoutineState* next = s->nextOfOwner;
            End(s);
            s = next;
        }
    waits_.clear();
    incoming_.clear();
    endOfFrame_.clear();
    slots_.clear();
    freeSlots_.clear();
    immediate_.clear();
    immediateHead_ = 0;
    retired_.clear();
    owned_.clear();
}

}  // namespace platform
