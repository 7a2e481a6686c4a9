// Waiting routines on C++20 coroutines.
//
//     Routine SceneLoader::BootToMainMenu() {
//         if (splashDelaySeconds > 0) co_await WaitRealSeconds(splashDelaySeconds);
//         LoadMainMenu();
//     }
//     StartRoutine(BootToMainMenu());
//
// `StartRoutine` runs the body up to its first `co_await` inside the call. Awaitables:
//   NextFrame()           resumes at step 6 of the next frame
//   WaitSeconds(s)        game time (frozen at time scale 0); WaitRealSeconds(s): unscaled time
//   WaitFrames(n)         n frame waits
//   WaitUntil(pred)       tested at each step 6 from the next frame on
//   EndOfFrame()          step 9 of this frame (of the next one when awaited in step 9)
//   AsyncOperation&       until the operation is done
//   Routine               runs as a child with the same owner; resumes the parent at once when done
//   RoutineHandle         until that routine ends; at once when it already has
// Every wait except child routines and ended handles yields at least until the next frame, so a
// wait of 0 s or less still lasts one frame.
//
// Rules for coroutine bodies: member functions or free functions taking parameters by value; never
// a capturing lambda, and never `co_await` in an expression that also builds a capturing lambda
// (build the predicate into a local first: `auto ready = [this] {...}; co_await WaitUntil(ready);`).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Reflection/Callback.h"

namespace platform {

class RoutineScheduler;
struct RoutineState;

// A background operation (scene load, asset unload). Shared between its producer and waiters.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;
    float progress = 0.0f;
    bool isDone = false;
    // Scene loads only: while false the load stops at progress 0.9 and does not activate.
    bool allowSceneActivation = true;
    int priority = 0;
    bool failed() const { return failed_; }
    void Complete(bool failed = false) {
        failed_ = failed;
        progress = 1.0f;
        isDone = true;
        completed.Raise(*this);
    }
    Callback<AsyncOperation&> completed;

private:
    bool failed_ = false;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        bool threw = false;  // ended by an exception: its awaiter does not go on
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        h_.promise().state = parent.promise().state;
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() const noexcept {}

    void Destroy() {
        if (h_) {
            h_.destroy();
            h_ = {};
        }
    }

private:
    Handle h_;
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

enum class WaitKind { Frames, GameTime, RealTime, Until, Operation, EndOfFrame, Handle };

// The waits that carry more than a number (a condition, an operation, a routine's handle).
struct WaitRequest {
    WaitKind kind = WaitKind::Until;
    std::function<bool()> predicate;
    AsyncOperationPtr operation;
    std::shared_ptr<RoutineState> awaited;
};

namespace detail {
// Register the suspended coroutine `h` of the routine `state` with its world's scheduler: a wait
// of whole frames, one on a clock (game or real seconds, end of frame), or one that carries a
// request.
void SuspendFrames(RoutineState* state, std::coroutine_handle<> h, int64_t frames);
void SuspendRoutine(RoutineState* state, std::coroutine_handle<> h, WaitKind kind, double seconds);
void SuspendRoutine(RoutineState* state, std::coroutine_handle<> h, WaitRequest request);
}  // namespace detail

// A wait of whole frames: one number, nothing allocated.
struct FrameAwaiter {
    int64_t frames = 1;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::SuspendFrames(h.promise().state, h, frames);
    }
    void await_resume() const noexcept {}
};

// A wait on a clock: its kind and a length, nothing allocated.
struct WaitAwaiter {
    WaitKind kind = WaitKind::GameTime;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::SuspendRoutine(h.promise().state, h, kind, seconds);
    }
    void await_resume() const noexcept {}
};

struct RequestAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::SuspendRoutine(h.promise().state, h, std::move(request));
    }
    void await_resume() const noexcept {}
};

inline FrameAwaiter WaitFrames(int n) {
    return {n < 1 ? 1 : n};
}
inline FrameAwaiter NextFrame() {
    return WaitFrames(1);
}
inline WaitAwaiter WaitSeconds(double s) {
    return {WaitKind::GameTime, s};
}
inline WaitAwaiter WaitRealSeconds(double s) {
    return {WaitKind::RealTime, s};
}
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0};
}
inline RequestAwaiter WaitUntil(std::function<bool()> pred) {
    RequestAwaiter a;
    a.request.kind = WaitKind::Until;
    a.request.predicate = std::move(pred);
    return a;
}

struct OperationAwaiter {
    AsyncOperationPtr op;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        WaitRequest r;
        r.kind = WaitKind::Operation;
        r.operation = op;
        detail::SuspendRoutine(h.promise().state, h, std::move(r));
    }
    void await_resume() const noexcept {}
};
inline OperationAwaiter operator co_await(AsyncOperation& op) {
    return {op.shared_from_this()};
}
inline OperationAwaiter operator co_await(const AsyncOperationPtr& op) {
    return {op};
}

struct HandleAwaiter {
    RoutineHandle handle;
    bool await_ready() const noexcept { return !handle.IsRunning(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        WaitRequest r;
        r.kind = WaitKind::Handle;
        r.awaited = handle.state();
        detail::SuspendRoutine(h.promise().state, h, std::move(r));
    }
    void await_resume() const noexcept {}
};
inline HandleAwaiter operator co_await(const RoutineHandle& h) {
    return {h};
}

// One started routine: its state and what its scheduler needs of its owner, in one record. Shared
// between its scheduler (while it runs) and its handles.
struct RoutineState {
    // What a frame pass reads and writes, together.
    std::coroutine_handle<> waiting;        // the coroutine suspended in a clock wait
    RoutineScheduler* scheduler = nullptr;  // null: never started
    bool running = true;                    // not yet ended (finished or stopped)
    bool executing = false;                 // inside a resume (or its wait condition) right now
    bool stopRequested = false;             // ends when the resume in progress returns (stopped or finished)
    bool ownerMarked = false;               // its owner is marked for destruction: it resumes no more
    int handleWaiters = 0;                  // routines awaiting this one's handle
    Routine top;
    ObjectHandle owner;
    uint64_t id = 0;
    // The scheduler's: its own hold while it runs, and its owner's other routines.
    std::shared_ptr<RoutineState> self;
    RoutineState* prevOfOwner = nullptr;
    RoutineState* nextOfOwner = nullptr;
};

}  // namespace platform
