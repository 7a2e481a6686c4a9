#include "Platform/Time/Routine.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"

namespace platform {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A child hands control back to its parent at once; a top-level routine ends here and its
    // world destroys the frame once the resume that got here returns.
    if (h.promise().continuation) return h.promise().continuation;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("A routine failed: {0}", std::string(e.what()));
    } catch (...) {
        Log::Error("A routine failed.");
    }
    if (state) state->stopRequested = true;
}

bool RoutineHandle::IsRunning() const { return state_ && state_->running; }

namespace detail {
void SuspendRoutine(RoutineState* state, std::coroutine_handle<> h, WaitRequest request) {
    if (!state || !state->world) {
        Log::Error("A routine awaited outside StartRoutine; it will not resume.");
        return;
    }
    state->world->routines().Suspend(state, h, std::move(request));
}
}  // namespace detail

}  // namespace platform
