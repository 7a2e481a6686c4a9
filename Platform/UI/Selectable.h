// `Selectable`: base of the UI controls that take part in pointer and selection events (buttons,
// sliders). It follows the pointer (inside, down) and the selection itself and derives its
// visual state from them; the state's colour is offered for presentation (nothing is drawn).
//
// Interactable means its own `interactable` flag and every enabled canvas group on its object and
// above (`IsInteractable()`). Events reach a selectable whatever that says; only its own reaction
// tests it: the state reads Disabled while it is not interactable, and a `Button` does not click.
#pragma once

#include "Platform/Core/Color.h"
#include "Platform/Core/Component.h"
#include "Platform/UI/EventHandlers.h"

namespace platform {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    PLATFORM_OBJECT(Selectable, Behaviour)
public:
    bool interactable = true;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void SetInteractable(bool value) { interactable = value; }
    bool IsInteractable() const;

    // Disabled when not interactable, else pressed (down and inside), selected, highlighted
    // (inside), normal, first match.
    SelectionState currentSelectionState() const;
    Color currentColor() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return hasSelection_; }

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnSelect(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;

protected:
    // A control switched off forgets the pointer and its selected look.
    void OnDisable() override;

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
};

}  // namespace platform
