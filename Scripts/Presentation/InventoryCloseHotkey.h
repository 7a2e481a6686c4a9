// Raises `onCloseRequested` in the frame `closeKey` (the I key by default) goes down on the newer
// input layer's keyboard; on a device without a keyboard it never does. `onlyWhenActive` blocks the
// key outright while it is set (`SetOnlyWhenActive`); every enable clears it, so the key works from
// the first frame and again after the next enable.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Reflection/EventList.h"

namespace platform {
class Keyboard;
}

class InventoryCloseHotkey : public platform::Behaviour {
    PLATFORM_OBJECT(InventoryCloseHotkey, platform::Behaviour)
public:
    platform::KeyCode closeKey = platform::KeyCode::I;
    platform::EventList<> onCloseRequested;
    bool onlyWhenActive = true;

    void SetOnlyWhenActive(bool value) { onlyWhenActive = value; }

protected:
    void OnEnable() override { onlyWhenActive = false; }
    void Update() override;

private:
    static bool WasPressedThisFrame(const platform::Keyboard* kb, platform::KeyCode key);
};
