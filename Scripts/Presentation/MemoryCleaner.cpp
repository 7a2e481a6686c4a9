/*
 * Runs one clean-up coroutine at a time and merges overlapping requests into it. RequestCleanup
 * answers at once, starts or restarts; CleanupRoutine does the work and reports to the callers.
 * They share waiting and collectRequested, which survive a restart.
 */
#include "Scripts/Presentation/MemoryCleaner.h"

#include "Platform/Reflection/FunctionValue.h"
#include "Platform/Resources/GarbageCollector.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Time/Time.h"

using namespace platform;

void MemoryCleaner::RequestCleanup(bool gcCollect, std::function<void()> onDone) {
    float now = Time::realtimeSinceStartup();
    // With a last clean-up at 100 and the default of 10, a request at 109 is answered at once and
    // one at 110 goes through.
    if (now - _lastCleanupTime < minSecondsBetweenCleanups) {
        if (onDone) onDone();
        return;
    }
    if (_running.IsRunning()) {
        StopRoutine(_running);
    } else {
        // Anything left here belongs to a run that ended without reporting, so it is dropped.
        waiting.clear();
        collectRequested = false;
    }
    if (onDone) waiting.push_back(std::move(onDone));
    collectRequested = collectRequested || gcCollect;
    _running = StartRoutine(CleanupRoutine(collectRequested));
}

Routine MemoryCleaner::CleanupRoutine(bool gcCollect) {
    _lastCleanupTime = Time::realtimeSinceStartup();
    co_await NextFrame();
    AsyncOperationPtr unload = Resources::UnloadUnusedAssets();
    while (unload && !unload->isDone) co_await NextFrame();
    if (gcCollect) {
        GarbageCollector::Collect();
        GarbageCollector::WaitForPendingFinalizers();
        GarbageCollector::Collect();
    }
    // Shared state is reset before the callbacks run, so one that calls RequestCleanup does not
    // stop this routine or change the list being walked.
    std::vector<std::function<void()>> callers;
    callers.swap(waiting);
    collectRequested = false;
    _running = {};
    for (const auto& done : callers) done();
}

void MemoryCleaner::Reflect(TypeBuilder<MemoryCleaner>& b) {
    b.Field("minSecondsBetweenCleanups", &MemoryCleaner::minSecondsBetweenCleanups)
        .PrivateField("_lastCleanupTime", &MemoryCleaner::_lastCleanupTime)
        .PrivateField("_running", &MemoryCleaner::_running)
        .Method("Clean", &MemoryCleaner::Clean)
        .Method("RequestCleanup", &MemoryCleaner::RequestCleanup)
        .Property("IsCleaning", &MemoryCleaner::IsCleaning);
}

PLATFORM_REGISTER_TYPE(MemoryCleaner, "MemoryCleaner")
