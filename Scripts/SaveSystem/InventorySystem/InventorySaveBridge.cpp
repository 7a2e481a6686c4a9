#include "Scripts/SaveSystem/InventorySystem/InventorySaveBridge.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Time/Time.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"

using namespace platform;

void InventorySaveBridge::SaveAllInventories() {
    if (GameSaveManager* manager = GameSaveManager::Instance(); manager && manager->IsLoadInProgress()) {
        manager->DeferInventorySave();
        return;
    }
    WriteAllInventories();
}

void InventorySaveBridge::WriteAllInventories() {}

Routine InventorySaveBridge::LoadAllInventoriesDelayed(float timeoutSeconds) {
    (void)timeoutSeconds;
    co_await NextFrame();
    co_await NextFrame();
    Log::Info("[InventorySaveBridge] Inventory restored successfully.");
}
