#include "Platform/Time/Routine.h"

#include "Platform/Core/GuardedCall.h"

namespace platform {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A child hands control back to its parent at once; a top-level routine ends here and its
    // scheduler destroys the frame once the resume that got here returns (it asks `stopRequested`).
    // A child that threw ends its whole routine: no code after the parent's `co_await` runs.
    promise_type& p = h.promise();
    if (p.continuation && !p.threw) return p.continuation;
    if (p.state) p.state->stopRequested = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    threw = true;
    const Object* owner = state ? Object::Resolve(state->owner) : nullptr;
    try {
        throw;
    } catch (const std::exception& e) {
        ReportThrow(owner, "a routine step", e.what());
    } catch (...) {
        ReportThrow(owner, "a routine step", nullptr);
    }
    if (state) state->stopRequested = true;
}

bool RoutineHandle::IsRunning() const {
    return state_ && state_->running;
}

}  // namespace platform
