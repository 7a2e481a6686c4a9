/*
 * Turns a delivered click into `onClick`, testing the button's state at the moment the click
 * arrives.
 */
#include "Platform/UI/Button.h"

namespace platform {

void Button::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::Reflect(TypeBuilder<Button>& b) {
    b.Field("onClick", &Button::onClick);
}

PLATFORM_REGISTER_TYPE(Button, "platform.Button")

}  // namespace platform
