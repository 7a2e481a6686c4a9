/*
 * Turns a pick into an ordered sequence: the inventory step comes first and may refuse, then the
 * flag is set, the listeners run and the object may be deactivated. A refusal leaves the flag
 * clear, so the same item can be tried again.
 */
#include "Platform/Brakken/Pickable.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"

namespace platform::brakken {

bool Pickable::AddToInventory() {
    packwarden::Packwarden* master = inventoryMaster.get();
    if (!master && world()) master = world()->FindFirstObjectByType<packwarden::Packwarden>();
    if (master && master->AddItem(inventoryName, itemName, amount)) return true;
    Log::Warning("[Brakken] {0} x{1} could not be added to the inventory '{2}'; '{3}' stays.", itemName,
                 amount, inventoryName, sceneObject()->name());
    return false;
}

bool Pickable::Pick(SceneObject* picker) {
    if (picked_) return false;
    if (!itemName.empty() && !AddToInventory()) return false;
    // Set before the event, so a listener that calls `Pick` again gets false and the item is not
    // added twice.
    picked_ = true;
    onPicked.Invoke(Ref<SceneObject>(picker));
    // Checked after the listeners have run, since one of them may have begun destroying the
    // object.
    if (hideOnPick && sceneObject() && !sceneObject()->isDestroying()) sceneObject()->SetActive(false);
    return true;
}

void Pickable::Reflect(TypeBuilder<Pickable>& b) {
    b.Field("hideOnPick", &Pickable::hideOnPick)
        .Field("onPicked", &Pickable::onPicked)
        .Field("itemName", &Pickable::itemName)
        .Field("amount", &Pickable::amount)
        .Field("inventoryName", &Pickable::inventoryName)
        .Field("inventoryMaster", &Pickable::inventoryMaster)
        .Property("IsPicked", &Pickable::IsPicked)
        .Method("Pick", &Pickable::PickByRef);
}

PLATFORM_REGISTER_TYPE(Pickable, "Brakken.Pickable")

}  // namespace platform::brakken
