/*
 * Has every inventory master in the current world save or load its own files. The public save
 * first asks the save manager whether a load is running and, if so, leaves the writing to it;
 * `WriteAllInventories` skips that question. Loading is a routine that polls the masters for
 * readiness before it reads, and it reports one total at the end.
 */
#include "Scripts/SaveSystem/InventorySystem/InventorySaveBridge.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/Time/Time.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"

using namespace platform;

void InventorySaveBridge::SaveAllInventories() {
    // Without a manager no load can be in progress, so the write goes ahead at once.
    if (GameSaveManager* manager = GameSaveManager::Instance(); manager && manager->IsLoadInProgress()) {
        manager->DeferInventorySave();
        return;
    }
    WriteAllInventories();
}

namespace {

// References rather than plain pointers, because the load routine keeps the list across frames in
// which a master may be destroyed. Without a current world the list is empty.
std::vector<Ref<packwarden::Packwarden>> FindMasters() {
    std::vector<Ref<packwarden::Packwarden>> masters;
    if (World* w = World::Current())
        for (packwarden::Packwarden* m : w->FindObjectsByType<packwarden::Packwarden>(true))
            masters.emplace_back(m);
    return masters;
}

}  // namespace

void InventorySaveBridge::WriteAllInventories() {
    for (const Ref<packwarden::Packwarden>& ref : FindMasters()) {
        packwarden::Packwarden* master = ref.get();
        if (!master) continue;
        packwarden::Packwarden::Result result = master->Save();
        if (!result)
            Log::Warning("[InventorySaveBridge] Save failed on {0}: {1}", master->name(), result.message);
    }
}

Routine InventorySaveBridge::LoadAllInventoriesDelayed(float timeoutSeconds) {
    co_await NextFrame();
    co_await NextFrame();
    // Searched once, after the two frames; a master that appears during the wait below is not
    // loaded.
    std::vector<Ref<packwarden::Packwarden>> masters = FindMasters();
    float waited = 0.0f;
    int notReady = 0;
    while (waited < timeoutSeconds) {
        notReady = 0;
        // A master destroyed during the wait does not count as unready, so it cannot hold up the
        // others until the timeout.
        for (const Ref<packwarden::Packwarden>& ref : masters)
            if (packwarden::Packwarden* m = ref.get(); m && !m->IsReady()) ++notReady;
        if (notReady == 0) break;
        // With a timeout of 0 or less the loop never runs, and the masters are loaded without a
        // readiness check.
        waited += Time::unscaledDeltaTime();
        co_await NextFrame();
    }
    // Masters still not ready when the time ran out are loaded anyway, and counted as failures.
    int failures = timeoutSeconds > 0.0f ? notReady : 0;
    for (const Ref<packwarden::Packwarden>& ref : masters) {
        packwarden::Packwarden* master = ref.get();
        if (!master) continue;
        packwarden::Packwarden::Result result = master->Load();
        if (result) continue;
        ++failures;
        Log::Warning(
            "[InventorySaveBridge] Load failed on {0}: {1}\nMake sure ALL items (e.g. Sword) are registered "
            "in "
            "Packwarden.RegisteredItems.",
            master->name(), result.message);
    }
    // Also reached when there were no masters at all, as nothing then failed.
    if (failures == 0)
        Log::Info("[InventorySaveBridge] Inventory restored successfully.");
    else
        Log::Warning("[InventorySaveBridge] Inventory restore finished with {0} failure(s).", failures);
}
