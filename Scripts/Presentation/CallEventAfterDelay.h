// Raises `CullEvent` once, `delay` seconds of game time after the component starts, through a
// delayed call of "CallDelayedCallEvent" (so it still comes if the component is disabled meanwhile,
// and not if it is destroyed).
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"

class CallEventAfterDelay : public platform::Behaviour {
    PLATFORM_OBJECT(CallEventAfterDelay, platform::Behaviour)
public:
    float delay = 1.0f;
    platform::EventList<> CullEvent;

protected:
    void Start() override;

private:
    void CallDelayedCallEvent();
};
