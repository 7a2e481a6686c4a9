// UI event handler interfaces. A component takes part in UI events by also deriving from the
// interfaces of the events it wants:
//
//     class ClickRelay : public platform::Behaviour, public platform::IPointerClickHandler {
//         PLATFORM_OBJECT(ClickRelay, platform::Behaviour)
//     public:
//         void OnPointerClick(platform::PointerEventData& data) override;
//     };
//
// Delivery rules are the EventSystem's (EventSystem.h): each event type bubbles on its own from
// the hit object to the first object with an enabled, active handler of that type, and reaches
// every such handler on that object in component order.
#pragma once

#include "Platform/UI/EventData.h"

namespace platform {

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& data) = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& data) = 0;
};

}  // namespace platform
