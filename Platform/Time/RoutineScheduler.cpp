#include "Platform/Time/RoutineScheduler.h"

#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"

namespace platform {

bool RoutineScheduler::Resumable(const RoutineState* s) {
    return s->running && s->ownerComponent->life().CanReceive();
}

bool RoutineScheduler::Ready(const ClockWait& w) const {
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

bool RoutineScheduler::Keep(RequestWait& w) {
    if (w.done) return false;
    RoutineState* state = w.state;
    if (!state->running) return false;
    if (!state->ownerComponent->life().CanReceive()) return true;
    const bool nextFrame = time_.frameCount > w.beginFrame;
    bool ready = false;
    switch (w.request.kind) {
        case WaitKind::Until:
            if (nextFrame && w.request.predicate &&
                !GuardedCall(state->ownerComponent, "a routine's wait condition",
                             [&] { ready = w.request.predicate(); })) {
                // A condition that throws ends its routine, like a step that throws.
                End(state);
                DrainImmediate();
                return false;
            }
            break;
        case WaitKind::Operation:
            ready = nextFrame && (!w.request.operation || w.request.operation->isDone);
            break;
        case WaitKind::Handle:
            ready = !w.request.awaited || !w.request.awaited->running;
            break;
        default:
            break;
    }
    if (!ready) return true;
    w.done = true;
    Resume(state, w.handle);
    return false;
}

void RoutineScheduler::RunWaits() {
    // Only the waits that exist when the pass begins; clock waits begun during it collect in
    // `incoming_` (so this list does not move), request waits are appended behind.
    passing_ = true;
    const size_t clockCount = clock_.size();
    const size_t requestCount = requests_.size();
    size_t ci = 0, ri = 0, kept = 0;
    while (ci < clockCount || ri < requestCount) {
        const bool clockNext =
            ri >= requestCount || (ci < clockCount && clock_[ci].order < requests_[ri].order);
        if (!clockNext) {
            // Entries may be appended (and the vector moved) by what resumes: index, not reference.
            if (!Keep(requests_[ri])) requests_[ri].done = true;
            ++ri;
            continue;
        }
        const ClockWait& w = clock_[ci++];
        if (!w.state->running) continue;
        if (!w.state->ownerComponent->life().CanReceive() || !Ready(w)) {
            clock_[kept++] = w;
            continue;
        }
        Resume(w.state, w.state->waiting);
    }
    passing_ = false;
    clock_.resize(kept);
    if (clock_.empty())
        clock_.swap(incoming_);
    else
        clock_.insert(clock_.end(), incoming_.begin(), incoming_.end());
    incoming_.clear();
    std::erase_if(requests_, [](const RequestWait& w) { return w.done; });
}

void RoutineScheduler::RunEndOfFrame() {
    if (!endOfFrame_.empty()) {
        std::vector<ClockWait> due;
        due.swap(endOfFrame_);
        for (const ClockWait& w : due) {
            if (!w.state->running) continue;
            if (!w.state->ownerComponent->life().CanReceive()) {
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
    std::erase_if(clock_, [](const ClockWait& w) { return !w.state->running; });
    std::erase_if(incoming_, [](const ClockWait& w) { return !w.state->running; });
    std::erase_if(endOfFrame_, [](const ClockWait& w) { return !w.state->running; });
    std::erase_if(requests_, [](const RequestWait& w) { return w.done || !w.state->running; });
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
    state->world = &world_;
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
    state->ownerComponent = owner;
    state->top = std::move(routine);
    state->top.handle().promise().state = state.get();
    OwnedBy(owner->handle()).push_back(state);
    Resume(state.get(), state->top.handle());
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(RoutineState* keep, std::coroutine_handle<> h) {
    // The routine stays alive for the whole call: its owner's list or `retired_` holds it.
    bool wasExecuting = keep->executing;
    keep->executing = true;
    h.resume();
    keep->executing = wasExecuting;
    if (!keep->executing) {
        if (keep->stopRequested || keep->top.done()) End(keep);
        if (!keep->running) keep->top.Destroy();
    }
    if (immediateHead_ < immediate_.size()) DrainImmediate();
}

void RoutineScheduler::Suspend(RoutineState* state, std::coroutine_handle<> h, WaitKind kind, int64_t frames,
                               double seconds) {
    if (state->stopRequested || !state->running) return;  // ends now; destroyed once it returns
    state->waiting = h;
    if ((kind == WaitKind::GameTime || kind == WaitKind::RealTime) && !(seconds > 0)) {
        kind = WaitKind::Frames;
        frames = 1;
    }
    ClockWait w{state, nextOrder_++, 0.0, 0.0, kind};
    switch (kind) {
        case WaitKind::Frames:
            w.begin = static_cast<double>(time_.frameCount + frames);
            break;
        case WaitKind::GameTime:
            w.begin = time_.time;
            w.amount = seconds;
            break;
        case WaitKind::RealTime:
            w.begin = time_.realtime;
            w.amount = seconds;
            break;
        case WaitKind::EndOfFrame:
            // Awaited during this frame's end-of-frame pass: the next frame's.
            endOfFrame_.push_back(w);
            return;
        default:
            break;
    }
    (passing_ ? incoming_ : clock_).push_back(w);
}

void RoutineScheduler::Suspend(RoutineState* state, std::coroutine_handle<> h, WaitRequest request) {
    if (state->stopRequested || !state->running) return;
    if (request.kind == WaitKind::Handle && request.awaited) ++request.awaited->handleWaiters;
    requests_.push_back(RequestWait{state, h, nextOrder_++, time_.frameCount, std::move(request)});
}

void RoutineScheduler::End(RoutineState* state) {
    if (!state->running) return;
    state->running = false;
    retired_.push_back(state->shared_from_this());
    if (state->owner.index < owned_.size()) {
        auto& list = owned_[state->owner.index];
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == state) {
                list.erase(it);
                break;
            }
    }
    // Routines awaiting this one's handle resume at once.
    if (state->handleWaiters > 0)
        for (RequestWait& w : requests_)
            if (!w.done && w.request.kind == WaitKind::Handle && w.request.awaited.get() == state) {
                w.done = true;
                --state->handleWaiters;
                immediate_.push_back({w.state, w.handle});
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
    if (!owner || owner->handle().index >= owned_.size() || owned_[owner->handle().index].empty()) return;
    // Taken out first so that ending each one does not search the owner's list.
    std::vector<std::shared_ptr<RoutineState>> list;
    list.swap(owned_[owner->handle().index]);
    for (auto& s : list) {
        if (!s->running) continue;
        if (s->executing) {
            s->stopRequested = true;
            retired_.push_back(s);  // the owner's list no longer holds it while it runs on
        } else
            End(s.get());
    }
    DrainImmediate();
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

void RoutineScheduler::Clear() {
    clock_.clear();
    incoming_.clear();
    requests_.clear();
    endOfFrame_.clear();
    immediate_.clear();
    immediateHead_ = 0;
    retired_.clear();
    owned_.clear();
}

std::vector<std::shared_ptr<RoutineState>>& RoutineScheduler::OwnedBy(ObjectHandle owner) {
    if (owner.index >= owned_.size()) owned_.resize(owner.index + 1);
    return owned_[owner.index];
}

}  // namespace platform
