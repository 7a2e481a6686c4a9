// Data handed to UI event handlers. Built by the `EventSystem` for one event and valid for that
// call; handlers that keep anything keep the refs.
#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Core/SceneObject.h"

namespace platform {

// Selection events (select, deselect).
struct BaseEventData {
    // The selected object after the change (null when the selection was cleared).
    Ref<SceneObject> selectedObject;
};

// Pointer events (enter, exit, down, up, click).
struct PointerEventData : BaseEventData {
    // The object the pointer rests on (null once it has left everything).
    Ref<SceneObject> pointerEnter;
    // The object that took the pointer down (its down handler; else its click handler).
    Ref<SceneObject> pointerPress;
    // The object under the pointer when it went down, whether or not it handles anything.
    Ref<SceneObject> rawPointerPress;
};

}  // namespace platform
