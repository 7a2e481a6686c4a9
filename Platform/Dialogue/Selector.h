// `Selector` ("Dialogue.Selector"): the player's interaction selector. Its current selection is
// the nearest enabled `Usable` on an active object whose `maxUseDistance` reaches the selector's
// position (ties: scene order). `UseCurrentSelection` uses it as if the player pressed the use
// button; with nothing selected it does nothing.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Reflection/EventList.h"

namespace platform::dialogue {

class Usable;

class Selector : public Behaviour {
    PLATFORM_OBJECT(Selector, Behaviour)
public:
    EventList<> onUsed;  // after the selection was used

    // The usable targeted now, or null.
    Usable* CurrentSelection() const;
    // True when something was used.
    bool UseCurrentSelection();
    // For designer wiring (no result).
    void UseCurrentSelectionAction() { UseCurrentSelection(); }
};

}  // namespace platform::dialogue
