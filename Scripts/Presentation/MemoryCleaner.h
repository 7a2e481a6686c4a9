// Releases assets no longer in use and, on request, collects garbage, at most once per
// `minSecondsBetweenCleanups` seconds of real time (the cool-down counts from the accepted request
// and also runs out while the game is paused; a request exactly at its end is let through).
// `RequestCleanup(gcCollect, onDone)`: inside the cool-down `onDone` is called at once and nothing
// else happens; otherwise a clean-up runs over the next frames: one frame, the asynchronous unload
// until it is done, then (with `gcCollect`) collect, wait for finalizers, collect, then `onDone`.
//
// A request that arrives while a clean-up is under way (after the cool-down) stops it and begins a
// new one, which takes over the earlier callers: when it is over it calls their `onDone` first, in
// request order, then its own, and it collects garbage when any of them asked for it.
#pragma once

#include <functional>
#include <vector>

#include "Platform/Core/World.h"

class MemoryCleaner : public platform::Behaviour {
    PLATFORM_OBJECT(MemoryCleaner, platform::Behaviour)
public:
    float minSecondsBetweenCleanups = 10.0f;

    void Clean() { RequestCleanup(true, nullptr); }
    void RequestCleanup(bool gcCollect, std::function<void()> onDone);
    bool IsCleaning() const { return _running.IsRunning(); }

private:
    platform::Routine CleanupRoutine(bool gcCollect);

    float _lastCleanupTime = -999.0f;
    platform::RoutineHandle _running;
    // Callers waiting for the clean-up under way, in request order.
    std::vector<std::function<void()>> waiting;
    bool collectRequested = false;
};
