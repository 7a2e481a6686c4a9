/*
 * Polls a keyboard key in Update and raises an event on the press, after early exits for the
 * blocking flag, the component's own state and an absent keyboard.
 */
#include "Scripts/Presentation/InventoryCloseHotkey.h"

#include "Platform/Input/Keyboard.h"

using namespace platform;

void InventoryCloseHotkey::Update() {
    if (onlyWhenActive) return;
    if (!isActiveAndEnabled()) return;
    Keyboard* kb = Keyboard::Current();
    if (!kb) return;
    if (WasPressedThisFrame(kb, closeKey)) onCloseRequested.Invoke();
}

bool InventoryCloseHotkey::WasPressedThisFrame(const Keyboard* kb, KeyCode key) {
    if (!kb) return false;
    // The lookup may yield null for a key without a control, which counts as not pressed.
    const KeyControl* control = kb->FindKey(key);
    return control && control->wasPressedThisFrame();
}

void InventoryCloseHotkey::Reflect(TypeBuilder<InventoryCloseHotkey>& b) {
    b.Field("closeKey", &InventoryCloseHotkey::closeKey)
        .Field("onCloseRequested", &InventoryCloseHotkey::onCloseRequested)
        .Field("onlyWhenActive", &InventoryCloseHotkey::onlyWhenActive)
        .Method("SetOnlyWhenActive", &InventoryCloseHotkey::SetOnlyWhenActive);
}

PLATFORM_REGISTER_TYPE(InventoryCloseHotkey, "InventoryCloseHotkey")
