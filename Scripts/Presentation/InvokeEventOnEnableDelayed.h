// Raises `onEnableDelayed` `delay` seconds of real time after the component is enabled (so also
// while the game is paused). Enabling again restarts the wait; disabling cancels it.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"

class InvokeEventOnEnableDelayed : public platform::Behaviour {
    PLATFORM_OBJECT(InvokeEventOnEnableDelayed, platform::Behaviour)
public:
    float delay = 0.1f;
    platform::EventList<> onEnableDelayed;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine InvokeAfterDelay();

    platform::RoutineHandle pending;
};
