// `GameSaveManager`: the one writer and reader of the save file ("save.json" in the persistent data
// folder). A persistent singleton: the first manager that wakes is `Instance` for the rest of the
// run and its object survives scene loads; a later copy destroys its own object in its wake-up. A
// copy that has `autoLoadOnStart` on asks the live manager to load when the save file exists, so
// every arrival in a scene that carries an auto-loading manager restores the save, not only the
// first one of the run.
//
// Saving captures every saveable component (`ISaveable`) on every object that carries a `SaveID`,
// inactive ones included, into an `RpgGameSaveData` with the dialogue state and the collected
// pickups, has the inventory package save, and writes the file atomically.
//
// Loading closes the dialogue gate, loads the saved scene first when another one is active (the
// restore runs on the first frame after the load is seen done), then restores in time order: the
// dialogue state (after which the gate's closed value is written again, since the dialogue state
// carries its own), the collected pickups, a first pass over every record but the player's pose, a
// second pass for the pose records, the inventory reload (two frames, then up to 5 s of real
// time), and the gate reopens 0.1 s of real time after the restore pass. A load that fails (no
// file, unreadable, empty or invalid text, a saved scene that no scene carries, a scene load that
// fails) logs a warning and reopens the gate 0.1 s of real time later; nothing else changes.
//
// A load is in progress from `LoadGame` until its inventory reload has ended and every restored
// pose has been applied (that wait is cut off after 5 s of real time). A save asked for in that time
// (the hotkey, a pickup's inventory save, a quest step, a disable mark, the coin transfer) is not
// written then: it runs once, when the last load in progress has ended, so it captures the restored
// world. A load asked for while such a save waits (F5 then F9 during a load) waits too, and starts
// right after that save: the file it reads is the one the player asked to write.
//
// Records that match nothing (blank id or type, an id no `SaveID` carries, a type no longer
// registered, no such component on the object) are skipped silently; a component that cannot read
// its stored state changes nothing and gives a warning, and the restore goes on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/Time/Routine.h"
#include "Scripts/SaveSystem/RpgGameSaveData.h"
#include "Scripts/SaveSystem/SaveID.h"
#include "Scripts/SaveSystem/SaveablePlayerTransform.h"

namespace RPG::SaveSystem {
struct LoadedSave;
}  // namespace RPG::SaveSystem

class GameSaveManager : public platform::Behaviour {
    PLATFORM_OBJECT(GameSaveManager, platform::Behaviour)
public:
    using RpgGameSaveData = RPG::SaveSystem::RpgGameSaveData;
    using SaveID = RPG::SaveSystem::SaveID;

    static GameSaveManager* Instance() { return instance_.get(); }

    // Full path of the save file, set at wake-up and after every write; for designers to read.
    std::string savePath;
    // The most recent capture; for designers to inspect.
    RpgGameSaveData lastCaptured;

    void SaveGame();
    void LoadGame();
    bool IsPickupCollected(const std::string& pickupId) const;
    void MarkPickupCollected(const std::string& pickupId);

    // Writes a mark into the save file so that the object's `componentType` component restores as
    // inactive at the next load (a save first, so the file holds the current state).
    void MarkObjectDisabledForNextLoad(SaveID* sid, const platform::TypeInfo* componentType);
    // New game: the dialogue state back to its defaults snapshot, the save file deleted, the
    // collected pickups forgotten. Nothing else is touched.
    void StartNewGameResetDialogueToDefaults();
    void DeleteSave();
    // A capture into `lastCaptured`, without writing anything.
    void PreviewCapture();

    // The stored text of a captured state (see ISaveable.h); "" when it cannot be written.
    static std::string SerializeState(const platform::Value& stateObj);

    // From `LoadGame` until the inventory reload and the pose of its restore have ended.
    bool IsLoadInProgress() const { return loadsInProgress > 0; }
    // Asks for an inventory save once the load in progress has ended.
    void DeferInventorySave() { inventorySavePending = true; }

protected:
    void Awake() override;

private:
    struct ActiveStatePatch {
        PLATFORM_RECORD(ActiveStatePatch)
        bool activeSelf = false;
    };

    std::string FullPath() const;
    const RpgGameSaveData& Capture();
    void Restore(const RPG::SaveSystem::LoadedSave& save);
    platform::Routine LoadSceneThenRestore(std::string sceneName,
                                           std::unique_ptr<RPG::SaveSystem::LoadedSave> save);
    // Ends the load once the inventories are back and the `poses` have been applied.
    platform::Routine ReloadInventoriesThenEndLoad(std::vector<platform::Ref<SaveablePlayerTransform>> poses);
    void WriteMark(SaveID* sid, const platform::TypeInfo* componentType);
    void BeginLoad() { ++loadsInProgress; }
    void EndLoad();
    bool SaveIsWaiting() const { return savePending || inventorySavePending || !pendingMarks.empty(); }
    // Closes or reopens the gate when there is one.
    static void BlockGate();
    static void ReopenGate();
    void AddCoins();
    void SaveGameWithDelay();

    static inline platform::Ref<GameSaveManager> instance_;

    std::string fileName = "save.json";
    bool prettyPrint = true;
    bool autoLoadOnStart = true;
    bool saveSceneName = true;
    bool addStoreCoinsOnLoad = false;
    std::string CurrencyName = "Gold Coins";
    platform::Ref<platform::packwarden::Packwarden> invMaster;
    std::string dialogueDefaultsFileName = "ds_defaults.json";
    bool overwriteDefaultsOnEverySave = false;

    // Collected pickups: the set, and its ids in the order they were added (the capture's order).
    std::unordered_set<std::string> runtimeCollectedPickups;
    std::vector<std::string> collectedOrder;

    int loadsInProgress = 0;
    bool savePending = false;
    bool inventorySavePending = false;
    bool loadPending = false;
    std::vector<std::pair<platform::Ref<SaveID>, const platform::TypeInfo*>> pendingMarks;
};
