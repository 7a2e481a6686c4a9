// `Button`: a selectable that raises `onClick` when clicked while it is interactable (its own flag
// and every enabled canvas group above it), enabled and on an active object. A click on a button
// that is not interactable reaches it but raises nothing.
#pragma once

#include "Platform/Reflection/EventList.h"
#include "Platform/UI/Selectable.h"

namespace platform {

class Button : public Selectable, public IPointerClickHandler {
    PLATFORM_OBJECT(Button, Selectable)
public:
    EventList<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace platform
