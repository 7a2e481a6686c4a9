// Raises `onEnableEvent` whenever the component is enabled and `onDisableEvent` whenever it is
// disabled (its object deactivated or destroyed included).
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"

class OnEnableDisable : public platform::Behaviour {
    PLATFORM_OBJECT(OnEnableDisable, platform::Behaviour)
public:
    platform::EventList<> onEnableEvent;
    platform::EventList<> onDisableEvent;

protected:
    void OnEnable() override { onEnableEvent.Invoke(); }
    void OnDisable() override { onDisableEvent.Invoke(); }
};
