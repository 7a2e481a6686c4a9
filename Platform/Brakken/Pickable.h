// `Pickable` ("Brakken.Pickable"): an item in the world that a creature can pick up. `Pick` raises
// `onPicked` with the picker's object (runtime listeners added with `AddListener` and removed with
// `RemoveListener(token)`), then, with `hideOnPick`, deactivates the item's object. An item is
// picked once: later calls do nothing until `ResetPicked`.
//
// With `itemName` set the item is an inventory item: before anything is raised, the pick adds
// `amount` of it to the inventory `inventoryName` of `inventoryMaster` (when unset, the first
// inventory master on an active object). When it does not go in (no master, an inventory or item
// the master does not have, no room), the pick fails with a warning: nothing is raised and the
// item stays in the world, not picked.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/Reflection/EventList.h"

namespace platform::brakken {

class Pickable : public Behaviour {
    PLATFORM_OBJECT(Pickable, Behaviour)
public:
    bool hideOnPick = true;
    EventList<Ref<SceneObject>> onPicked;
    std::string itemName;  // empty: not an inventory item
    int amount = 1;
    std::string inventoryName = "Main";
    Ref<packwarden::Packwarden> inventoryMaster;

    // False when it was already picked, or its inventory item did not go in.
    bool Pick(SceneObject* picker);
    bool IsPicked() const { return picked_; }
    void ResetPicked() { picked_ = false; }

private:
    // `Pick` as a script or event calls it: the picker as a reference.
    bool PickByRef(Ref<SceneObject> picker) { return Pick(picker.get()); }
    bool AddToInventory();

    bool picked_ = false;
};

}  // namespace platform::brakken
