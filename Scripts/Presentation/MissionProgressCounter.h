// Counts the progress steps of a simple mission and raises `onMissionCompleted` once, when
// `currentCount` reaches `requiredCount`; further progress is then ignored until `ResetMission`.
// Amounts may be zero or negative; the count saturates at the int range instead of wrapping.
// Nothing is saved: each scene begins anew.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"

class MissionProgressCounter : public platform::Behaviour {
    PLATFORM_OBJECT(MissionProgressCounter, platform::Behaviour)
public:
    int requiredCount = 3;
    platform::EventList<> onMissionCompleted;
    int currentCount = 0;
    bool isCompleted = false;

    void AddProgress() { AddProgress(1); }
    void AddProgress(int amount);
    void ResetMission();
    int GetCurrentCount() const { return currentCount; }

private:
    void CheckCompletion();
};
