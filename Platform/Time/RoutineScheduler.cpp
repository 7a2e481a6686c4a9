#include "Platform/Time/RoutineScheduler.h"

#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"

namespace platform {

void RoutineScheduler::RunWaits() {
    const size_t n = waits_.size();
    for (size_t i = 0; i < n; ++i) {
        if (waits_[i].done) continue;
        // The entry keeps its routine alive until the list is compacted after the pass.
        RoutineState* state = waits_[i].state.get();
        if (!state->running) {
            waits_[i].done = true;
            continue;
        }
        auto* owner = static_cast<Component*>(Object::Resolve(state->owner));
        if (!owner) {
            waits_[i].done = true;
            End(state);
            continue;
        }
        if (owner->marked_) continue;
        const WaitEntry& e = waits_[i];
        bool ready = false;
        bool nextFrame = time_.frameCount > e.beginFrame;
        switch (e.request.kind) {
            case WaitKind::Frames:
                ready = time_.frameCount - e.beginFrame >= e.request.frames;
                break;
            case WaitKind::GameTime:
                ready = nextFrame && time_.time - e.beginTime >= e.request.seconds;
                break;
            case WaitKind::RealTime:
                ready = nextFrame && time_.realtime - e.beginReal >= e.request.seconds;
                break;
            case WaitKind::Until:
                if (nextFrame && e.request.predicate &&
                    !GuardedCall(owner, "a routine's wait condition", [&] { ready = e.request.predicate(); })) {
                    // A condition that throws ends its routine, like a step that throws.
                    waits_[i].done = true;
                    End(state);
                    DrainImmediate();
                    continue;
                }
                break;
            case WaitKind::Operation:
                ready = nextFrame && (!e.request.operation || e.request.operation->isDone);
                break;
            case WaitKind::Handle:
                ready = !e.request.awaited || !e.request.awaited->running;
                break;
            case WaitKind::EndOfFrame:
                ready = false;
                break;
        }
        if (!ready) continue;
        waits_[i].done = true;
        std::coroutine_handle<> h = waits_[i].handle;
        Resume(state, h);
    }
    std::erase_if(waits_, [](const WaitEntry& e) { return e.done; });
}

void RoutineScheduler::RunEndOfFrame() {
    if (endOfFrame_.empty()) return;
    std::vector<WaitEntry> due;
    due.swap(endOfFrame_);
    for (WaitEntry& e : due) {
        if (!e.state->running) continue;
        auto* owner = static_cast<Component*>(Object::Resolve(e.state->owner));
        if (!owner || owner->marked_) {
            if (owner) endOfFrame_.push_back(e);  // owner dies this frame: its teardown ends it
            continue;
        }
        Resume(e.state.get(), e.handle);
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->id = nextId_++;
    state->world = &world_;
    if (!routine.valid()) {
        state->running = false;
        return RoutineHandle(state);
    }
    if (!owner || owner->marked_ || owner->tornDown_ || !owner->sceneObject()->activeInHierarchy()) {
        Log::Warning("StartRoutine: {0} is inactive or being destroyed; the routine does not run.",
                     owner ? owner->name() : std::string("null"));
        state->running = false;
        return RoutineHandle(state);
    }
    state->owner = owner->handle();
    state->top = std::move(routine);
    state->top.handle().promise().state = state.get();
    owner->routines_.push_back(state);
    Resume(state.get(), state->top.handle());
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(RoutineState* keep, std::coroutine_handle<> h) {
    // Callers hold a reference to the routine for the whole call.
    bool wasExecuting = keep->executing;
    keep->executing = true;
    h.resume();
    keep->executing = wasExecuting;
    if (!keep->executing) {
        if (keep->stopRequested || keep->top.done()) End(keep);
        if (!keep->running) keep->top.Destroy();
    }
    DrainImmediate();
}

void RoutineScheduler::Suspend(RoutineState* state, std::coroutine_handle<> h, WaitRequest request) {
    if (!state) {
        Log::Error("A routine awaited outside StartRoutine; it will not resume.");
        return;
    }
    if (state->stopRequested || !state->running) return;  // ends now; destroyed once it returns
    WaitEntry e;
    std::shared_ptr<RoutineState> shared = state->shared_from_this();
    e.state = std::move(shared);
    e.handle = h;
    e.request = std::move(request);
    if (e.request.kind == WaitKind::Handle && e.request.awaited) ++e.request.awaited->handleWaiters;
    e.beginFrame = time_.frameCount;
    e.beginTime = time_.time;
    e.beginReal = time_.realtime;
    if (e.request.kind == WaitKind::EndOfFrame) {
        // Awaited during this frame's end-of-frame pass: the next frame's.
        endOfFrame_.push_back(std::move(e));
    } else {
        waits_.push_back(std::move(e));
    }
}

void RoutineScheduler::End(RoutineState* state) {
    if (!state->running) return;
    state->running = false;
    std::shared_ptr<RoutineState> keep;
    if (auto* owner = static_cast<Component*>(Object::Resolve(state->owner))) {
        auto& list = owner->routines_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == state) {
                keep = *it;
                list.erase(it);
                break;
            }
    }
    // Routines awaiting this one's handle resume at once.
    if (state->handleWaiters > 0)
        for (WaitEntry& e : waits_)
            if (!e.done && e.request.kind == WaitKind::Handle && e.request.awaited.get() == state) {
                e.done = true;
                --state->handleWaiters;
                immediate_.emplace_back(e.state, e.handle);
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
    // Taken out first so that ending each one does not search the owner's list.
    std::vector<std::shared_ptr<RoutineState>> list;
    list.swap(owner->routines_);
    for (auto& s : list) {
        if (!s->running) continue;
        if (s->executing)
            s->stopRequested = true;
        else
            End(s.get());
    }
    DrainImmediate();
}

void RoutineScheduler::DrainImmediate() {
    if (draining_) return;
    draining_ = true;
    while (!immediate_.empty()) {
        auto [state, h] = immediate_.front();
        immediate_.erase(immediate_.begin());
        if (!state->running) continue;
        auto* owner = static_cast<Component*>(Object::Resolve(state->owner));
        if (!owner || owner->marked_) continue;
        Resume(state.get(), h);
    }
    draining_ = false;
}

void RoutineScheduler::Clear() {
    waits_.clear();
    endOfFrame_.clear();
    immediate_.clear();
}

}  // namespace platform
