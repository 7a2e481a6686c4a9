// Raises `onActionPerformed` in the frame `actionKey` (the I key by default) goes down on the legacy
// input layer, and whenever `PerformAction` is called. Holding the key raises it once.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Reflection/EventList.h"

class InputActionInvoker : public platform::Behaviour {
    PLATFORM_OBJECT(InputActionInvoker, platform::Behaviour)
public:
    platform::KeyCode actionKey = platform::KeyCode::I;
    platform::EventList<> onActionPerformed;

    void PerformAction() { onActionPerformed.Invoke(); }

protected:
    void Update() override;
};
