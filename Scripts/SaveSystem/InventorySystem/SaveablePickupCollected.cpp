/*
 * Remembers that a pickup was taken and removes it when the save says so. Picking reports the id
 * to the save manager and then saves the inventories; enabling and starting both ask the manager
 * whether the id is already collected.
 */
#include "Scripts/SaveSystem/InventorySystem/SaveablePickupCollected.h"

#include "Platform/Core/World.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/SaveSystem/InventorySystem/InventorySaveBridge.h"

using namespace platform;
using platform::brakken::Pickable;
using RPG::SaveSystem::SaveID;

void SaveablePickupCollected::Awake() {
    // A reference set in advance wins; the object's own component is only the fallback.
    if (!saveID) saveID = GetComponent<SaveID>();
    if (!pickable) pickable = GetComponent<Pickable>();
}

void SaveablePickupCollected::OnEnable() {
    if (Pickable* p = pickable.get()) {
        // The source of the subscription is stored apart from `pickable`, so `OnDisable` removes
        // the token from the right object even if that field has changed since.
        listenedTo_ = p;
        listenerToken_ = p->onPicked.AddListener([this](Ref<SceneObject> picker) { OnPicked(picker); });
    }
    RefreshFromSave();
}

void SaveablePickupCollected::OnDisable() {
    if (Pickable* p = listenedTo_.get()) p->onPicked.RemoveListener(listenerToken_);
    listenedTo_ = nullptr;
    listenerToken_ = 0;
}

void SaveablePickupCollected::Start() {
    // Asked again because the manager may not have existed yet when `OnEnable` ran.
    RefreshFromSave();
}

void SaveablePickupCollected::OnPicked(Ref<SceneObject> /*picker*/) {
    GameSaveManager* manager = GameSaveManager::Instance();
    if (!manager) return;
    SaveID* id = saveID.get();
    // The pickup is marked before the inventories are saved; during a load the manager defers that
    // save, but the mark is still made at once.
    manager->MarkPickupCollected(id ? id->Id() : std::string());
    InventorySaveBridge::SaveAllInventories();
}

void SaveablePickupCollected::RefreshFromSave() {
    SaveID* id = saveID.get();
    GameSaveManager* manager = GameSaveManager::Instance();
    // Only ever removes: an id that is not collected leaves the object as it is and does not
    // reactivate one switched off earlier.
    if (id && manager && manager->IsPickupCollected(id->Id())) ApplyCollectedState();
}

void SaveablePickupCollected::ApplyCollectedState() {
    if (disableInsteadOfDestroy)
        sceneObject()->SetActive(false);
    else
        world()->Destroy(sceneObject());
}

void SaveablePickupCollected::Reflect(TypeBuilder<SaveablePickupCollected>& b) {
    b.Single()
        .Field("saveID", &SaveablePickupCollected::saveID)
        .Field("pickable", &SaveablePickupCollected::pickable)
        .Field("disableInsteadOfDestroy", &SaveablePickupCollected::disableInsteadOfDestroy)
        .Method("RefreshFromSave", &SaveablePickupCollected::RefreshFromSave);
}

PLATFORM_REGISTER_TYPE(SaveablePickupCollected, "SaveablePickupCollected")
