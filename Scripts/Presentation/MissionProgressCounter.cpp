/*
 * Adds amounts to a counter and fires an event on reaching the goal. AddProgress logs and then
 * hands over to CheckCompletion, whose isCompleted flag closes AddProgress until ResetMission
 * reopens it.
 */
#include "Scripts/Presentation/MissionProgressCounter.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"

using namespace platform;

void MissionProgressCounter::AddProgress(int amount) {
    if (isCompleted) return;
    // The count is not capped at the goal: with 2 of 3 done, adding 5 logs 7/3 and completes the
    // mission.
    currentCount = SaturatingAdd(currentCount, amount);
    Log::Info("Mission Progress: {0}/{1}", currentCount, requiredCount);
    CheckCompletion();
}

void MissionProgressCounter::ResetMission() {
    currentCount = 0;
    isCompleted = false;
}

void MissionProgressCounter::CheckCompletion() {
    if (currentCount < requiredCount) return;
    // Set before the event, so a listener that calls AddProgress is ignored and one that calls
    // ResetMission is not overwritten afterwards.
    isCompleted = true;
    Log::Info("Mission Completed!");
    onMissionCompleted.Invoke();
}

void MissionProgressCounter::Reflect(TypeBuilder<MissionProgressCounter>& b) {
    // Typed pointers pick the overload, since the bare name would be ambiguous.
    void (MissionProgressCounter::*step)() = &MissionProgressCounter::AddProgress;
    void (MissionProgressCounter::*steps)(int) = &MissionProgressCounter::AddProgress;
    b.Field("requiredCount", &MissionProgressCounter::requiredCount)
        .Field("onMissionCompleted", &MissionProgressCounter::onMissionCompleted)
        .Field("currentCount", &MissionProgressCounter::currentCount)
        .Field("isCompleted", &MissionProgressCounter::isCompleted)
        .Method("AddProgress", step)
        .Method("AddProgress", steps)
        .Method("ResetMission", &MissionProgressCounter::ResetMission)
        .Method("GetCurrentCount", &MissionProgressCounter::GetCurrentCount)
        .PrivateMethod("CheckCompletion", &MissionProgressCounter::CheckCompletion);
}

PLATFORM_REGISTER_TYPE(MissionProgressCounter, "MissionProgressCounter")
