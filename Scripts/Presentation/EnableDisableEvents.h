// Chained events on game time: enabling raises `onEnableEvent`, then `firstDelayTime` seconds later
// `DelayEnableFirst` (a log line and `onFirstDelayEvent`), then `secondDelayTime` seconds after that
// `DelayEnableSecond` (a log line and `onSecondDelayEvent`). The second delay counts from the first
// event: with the defaults the events come 1 s and 3 s after enabling. Disabling raises
// `onDisableEvent` and stops the chain; the next enable starts it from the beginning. Calling
// `DelayEnableFirst` or `DelayEnableSecond` directly only logs and raises.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"

class EnableDisableEvents : public platform::Behaviour {
    PLATFORM_OBJECT(EnableDisableEvents, platform::Behaviour)
public:
    float firstDelayTime = 1.0f;
    float secondDelayTime = 2.0f;
    platform::EventList<> onEnableEvent;
    platform::EventList<> onDisableEvent;
    platform::EventList<> onFirstDelayEvent;
    platform::EventList<> onSecondDelayEvent;

    void DelayEnableFirst();
    void DelayEnableSecond();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine FirstDelayRoutine();
    platform::Routine SecondDelayRoutine();

    platform::RoutineHandle firstDelay;
    platform::RoutineHandle secondDelay;
};
