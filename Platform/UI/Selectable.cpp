/*
 * Keeps three flags, set and cleared by pointer and selection events, and works out the visual
 * state afresh from them on each call. The colour follows from the state, and the state asks
 * `IsInteractable` first, so no stored state can go stale. The event handlers touch just their own
 * flag and test nothing else; disabling the control clears the flags together.
 */
#include "Platform/UI/Selectable.h"

#include "Platform/UI/CanvasGroup.h"

namespace platform {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::GroupsAllowInteraction(sceneObject());
}

// The order of the tests decides which state wins: a selected control that the pointer rests on
// reads Selected, and one pressed while selected reads Pressed.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // A press dragged off the control stops reading Pressed but keeps `pointerDown_`, so coming
    // back before release reads Pressed again.
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::currentColor() const {
    switch (currentSelectionState()) {
        case SelectionState::Highlighted:
            return highlightedColor;
        case SelectionState::Pressed:
            return pressedColor;
        case SelectionState::Selected:
            return selectedColor;
        case SelectionState::Disabled:
            return disabledColor;
        case SelectionState::Normal:
            break;
    }
    return normalColor;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}
void Selectable::OnPointerDown(PointerEventData&) {
    pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
}
void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
}
void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
}

void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    hasSelection_ = false;
}

void Selectable::Reflect(TypeBuilder<Selectable>& b) {
    b.Field("interactable", &Selectable::interactable)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("selectedColor", &Selectable::selectedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Method("SetInteractable", &Selectable::SetInteractable)
        .Method("IsInteractable", &Selectable::IsInteractable);
}

PLATFORM_REGISTER_TYPE(Selectable, "platform.Selectable")

}  // namespace platform
