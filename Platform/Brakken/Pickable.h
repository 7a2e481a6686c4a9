// `Pickable` ("Brakken.Pickable"): an item in the world that a creature can pick up. `Pick` raises
// `onPicked` with the picker's object (runtime listeners added with `AddListener` and removed with
// `RemoveListener(token)`), then, with `hideOnPick`, deactivates the item's object. An item is
// picked once: later calls do nothing until `ResetPicked`.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Reflection/EventList.h"

namespace platform::brakken {

class Pickable : public Behaviour {
    PLATFORM_OBJECT(Pickable, Behaviour)
public:
    bool hideOnPick = true;
    EventList<Ref<SceneObject>> onPicked;

    // False when it was already picked.
    bool Pick(SceneObject* picker);
    bool IsPicked() const { return picked_; }
    void ResetPicked() { picked_ = false; }

private:
    // `Pick` as a script or event calls it: the picker as a reference.
    bool PickByRef(Ref<SceneObject> picker) { return Pick(picker.get()); }

    bool picked_ = false;
};

}  // namespace platform::brakken
