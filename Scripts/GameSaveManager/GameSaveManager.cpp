/*
 * Saves the game to one file and puts it back, letting one such operation wait for another.
 * `Capture` gathers scene name, dialogue, pickups and the states of saveable components into
 * `lastCaptured`, which `SaveGame` writes. `LoadGame` shuts the dialogue gate, reads the file,
 * changes scene if needed and calls `Restore`; a routine then waits for inventories and player
 * poses before `EndLoad`. Saves, marks and some loads asked for in between are only noted, and
 * `EndLoad` carries them out once the count of running loads is back at 0.
 */
#include "Scripts/GameSaveManager/GameSaveManager.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <typeinfo>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Files/Files.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Scenes/SceneRegistry.h"
#include "Platform/Time/Time.h"
#include "Scripts/SaveSystem/DialogueSystemDefaultsStore.h"
#include "Scripts/SaveSystem/DialogueSystemSaveBridge.h"
#include "Scripts/SaveSystem/DialogueSystemWorldReadyGate.h"
#include "Scripts/SaveSystem/ISaveable.h"
#include "Scripts/SaveSystem/InventorySystem/InventorySaveBridge.h"
#include "Scripts/SaveSystem/InventorySystem/SaveablePickupCollected.h"
#include "Scripts/SaveSystem/SaveFileIO.h"
#include "Scripts/SaveSystem/SaveablePlayerTransform.h"

using namespace platform;
using RPG::SaveSystem::ISaveable;
using RPG::SaveSystem::LoadedSave;
using RPG::SaveSystem::ReadOutcome;
using RPG::SaveSystem::SaveFileIO;
using RPG::SaveSystem::SaveID;
using ObjectRecord = RPG::SaveSystem::RpgGameSaveData::ObjectRecord;
using SavedObject = LoadedSave::Object;

namespace {

constexpr float kGateReopenDelay = 0.1f;
constexpr float kInventoryTimeout = 5.0f;
// Counted in unscaled seconds, so a time scale of 0 does not stretch the wait.
constexpr float kPoseWaitLimit = 5.0f;
constexpr const char* kStoreCoinsKey = "PlayerCoins";

// The live `SaveID`s by id for one restore: the first of each id in scene order (a later one gives
// the duplicate warning). Ids view the strings inside the components: valid while none of them is
// freed or given a new id, which holds for the one restore that uses the index (objects are freed
// at the end of a frame). A save lists its records in the scene order of their ids, so a lookup
// tries the id found last and the one after it before it hashes.
class SaveIdIndex {
public:
    SaveIdIndex() {
        World* w = World::Current();
        // Without a world both tables stay empty; `Find` tests for that before it probes.
        if (!w) return;
        const std::vector<SaveID*> ids = w->FindObjectsByType<SaveID>(true);
        entries_.reserve(ids.size());
        // A power-of-two size lets `Probe` wrap with a mask, and doubling the count keeps at least
        // half the slots empty: 20 ids give 64 slots, 5 give 16.
        slots_.assign(std::bit_ceil(std::max<size_t>(ids.size() * 2, 16)), 0);
        for (SaveID* sid : ids) {
            if (sid->isDestroying() || SaveID::IsBlank(sid->Id())) continue;
            const std::string_view id = sid->Id();
            const size_t hash = std::hash<std::string_view>{}(id);
            size_t slot = Probe(id, hash);
            // A taken slot means the id is already indexed, as `Probe` stops at an empty slot or
            // at a match.
            if (slots_[slot]) {
                const Ref<SaveID>& kept = entries_[slots_[slot] - 1].sid;
                Log::Warning(
                    "[Save] Duplicate SaveID detected: '{0}'. Keeping first instance '{1}', ignoring '{2}'. "
                    "(Make sure duplicated object templates generate new IDs.)",
                    sid->Id(), kept ? kept->name() : std::string(), sid->name());
                continue;
            }
            entries_.push_back(Entry{id, hash, Ref<SaveID>(sid)});
            slots_[slot] = static_cast<uint32_t>(entries_.size());
        }
    }

    // The live `SaveID` of `id`, or null.
    SaveID* Find(std::string_view id) {
        // Looks at two entries at most: with `last_` at 4, entries 4 and 5. Several records of one
        // object hit the first, the next object's records the second.
        for (size_t i = last_; i < entries_.size() && i < last_ + 2; ++i)
            if (entries_[i].id == id) {
                last_ = i;
                return entries_[i].sid.get();
            }
        // An index built without a world has no slots, and the mask in `Probe` would wrap to a
        // huge value.
        if (entries_.empty()) return nullptr;
        const size_t slot = Probe(id, std::hash<std::string_view>{}(id));
        if (!slots_[slot]) return nullptr;
        last_ = slots_[slot] - 1;
        return entries_[last_].sid.get();
    }

private:
    struct Entry {
        std::string_view id;
        size_t hash;
        Ref<SaveID> sid;
    };
    // The slot that holds `id`, or the empty slot where it would go.
    size_t Probe(std::string_view id, size_t hash) const {
        const size_t mask = slots_.size() - 1;
        size_t slot = hash & mask;
        // Steps to the next slot on a collision. The loop ends because at least half the slots are
        // empty.
        while (slots_[slot]) {
            const Entry& e = entries_[slots_[slot] - 1];
            if (e.hash == hash && e.id == id) break;
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;  // an entry's index + 1; 0 is empty (at most half are used)
    size_t last_ = 0;
};

// A component's `ISaveable`, or null. The distance between the two parts of one object is the
// same for every object of one most-derived class, so a `dynamic_cast` (which, failing, compares
// class names base by base) is made once per class: the few classes of the objects at hand are
// kept, by their type's identity.
class SaveableOf {
public:
    ISaveable* operator()(Component* c) {
        if (!c) return nullptr;
        // `typeid` on the object itself gives the most-derived class, which the cached offset
        // depends on; the declared type would mix classes with different layouts.
        const std::type_info* type = &typeid(*c);
        const Class* known = nullptr;
        for (const Class& k : classes_)
            if (k.type == type) {
                known = &k;
                break;
            }
        if (!known) {
            // A null result is remembered as well, so a class that is not saveable costs no
            // further cast while it is kept.
            ISaveable* s = dynamic_cast<ISaveable*>(c);
            // The slots are reused in turn: the ninth class overwrites the first, and a class
            // dropped this way is merely cast again.
            Class& k = classes_[next_++ % kClasses];
            k = {type, s != nullptr,
                 s ? reinterpret_cast<const char*>(s) - reinterpret_cast<const char*>(c) : 0};
            known = &k;
        }
        return known->saveable ? reinterpret_cast<ISaveable*>(reinterpret_cast<char*>(c) + known->offset)
                               : nullptr;
    }

private:
    static constexpr size_t kClasses = 8;
    struct Class {
        const std::type_info* type = nullptr;
        bool saveable = false;
        std::ptrdiff_t offset = 0;
    };
    Class classes_[kClasses];
    size_t next_ = 0;
};

// Hands one record's state to its component, when the record still matches one.
void RestoreRecord(const SavedObject& record, const TypeInfo* type, SaveIdIndex& index, SaveableOf& cast) {
    SaveID* sid = index.Find(record.id);
    // A record whose object or component is gone from the scene is skipped without a message; a
    // state the component refuses gets a warning.
    if (!sid) return;
    ISaveable* saveable = cast(sid->sceneObject()->GetComponent(type));
    if (!saveable) return;
    if (!saveable->RestoreState(Value(std::string(record.jsonState))))
        Log::Warning("[Save] The stored state of {0} on '{1}' could not be read; it was left as it was.",
                     type->name, sid->name());
}

// Every record but the poses in file order, then the pose records in file order. A pose record is
// matched to its component only when its turn comes, after the other states have been applied.
void RestoreRecords(const std::vector<SavedObject>& records, SaveIdIndex& index) {
    const TypeInfo* poseType = TypeOf<SaveablePlayerTransform>();
    // Points into `records`, which must stay unchanged until the loop at the end has run.
    std::vector<std::pair<const SavedObject*, const TypeInfo*>> poses;
    // Records of one class usually follow each other: the last lookup is kept.
    std::string_view lastName;
    const TypeInfo* lastType = nullptr;
    bool looked = false;
    SaveableOf cast;
    for (const SavedObject& record : records) {
        if (SaveID::IsBlank(record.id) || SaveID::IsBlank(record.componentType)) continue;
        if (!looked || lastName != record.componentType) {
            looked = true;
            lastName = record.componentType;
            lastType = TypeRegistry::FindByQualifiedName(record.componentType);
        }
        // A class that is not found is kept as null too, so a run of its records costs one lookup.
        if (!lastType) continue;
        if (lastType->IsSubclassOf(poseType))
            poses.emplace_back(&record, lastType);
        else
            RestoreRecord(record, lastType, index, cast);
    }
    for (auto& [record, type] : poses) RestoreRecord(*record, type, index, cast);
}

}  // namespace

// ---------------------------------------------------------------- wake-up

void GameSaveManager::Awake() {
    // A second manager gives way to the live one. It reads its own `autoLoadOnStart` but the live
    // manager's file, and the load runs on the live manager because this object is going away.
    if (GameSaveManager* live = instance_.get(); live && live != this) {
        const bool load = autoLoadOnStart && Files::Exists(live->fileName);
        world()->Destroy(sceneObject());
        if (load) live->LoadGame();
        return;
    }
    instance_ = this;
    // The object has to outlive a scene change, since `LoadSceneThenRestore` runs on it while the
    // scene is replaced.
    world()->KeepAlive(sceneObject());
    savePath = FullPath();
    DialogueSystemDefaultsStore::EnsureDefaultsCreated(dialogueDefaultsFileName, prettyPrint);
    if (autoLoadOnStart && Files::Exists(fileName)) LoadGame();
    Invoke("AddCoins", 0.5f);
}

std::string GameSaveManager::FullPath() const {
    return SaveFileIO::PathOf(fileName);
}

// ---------------------------------------------------------------- pickups

bool GameSaveManager::IsPickupCollected(const std::string& pickupId) const {
    if (SaveID::IsBlank(pickupId)) return false;
    return runtimeCollectedPickups.count(pickupId) > 0;
}

void GameSaveManager::MarkPickupCollected(const std::string& pickupId) {
    if (SaveID::IsBlank(pickupId)) return;
    // The set answers lookups and the list keeps the order of collection for the save; testing
    // `second` keeps duplicates out of the list.
    if (runtimeCollectedPickups.insert(pickupId).second) collectedOrder.push_back(pickupId);
}

// ---------------------------------------------------------------- saving

void GameSaveManager::SaveGame() {
    // One flag stands for any number of requests: three saves asked for during a load become one
    // when it ends.
    if (IsLoadInProgress()) {
        if (!savePending) Log::Info("[Save] A load is in progress; the save runs when it has ended.");
        savePending = true;
        return;
    }
    DialogueSystemDefaultsStore::EnsureDefaultsCreated(dialogueDefaultsFileName, prettyPrint);
    if (overwriteDefaultsOnEverySave)
        DialogueSystemDefaultsStore::OverwriteDefaults(dialogueDefaultsFileName, prettyPrint);
    // A reference to `lastCaptured`, good until the next capture or mark replaces its content.
    const RpgGameSaveData& data = Capture();
    InventorySaveBridge::WriteAllInventories();
    if (!SaveFileIO::WriteSave(fileName, data, prettyPrint, "[Save]")) return;
    savePath = FullPath();
    Log::Info("[Save] Saved: {0}", savePath);
}

std::string GameSaveManager::SerializeState(const Value& stateObj) {
    Result<std::string> text = RPG::SaveSystem::StateText(stateObj);
    if (!text.ok()) {
        const BoxedValue* box = stateObj.kind() == Value::Kind::Record ? &stateObj.AsRecord() : nullptr;
        Log::Error("[Save] A state of {0} could not be written: {1}",
                   box && box->type ? box->type->name : "?", text.error().message);
        return {};
    }
    return std::move(*text);
}

const GameSaveManager::RpgGameSaveData& GameSaveManager::Capture() {
    RpgGameSaveData data;
    if (saveSceneName) data.sceneName = SceneManager::ActiveSceneName();
    data.dialogueSystem =
        std::make_shared<DialogueSystemSaveBridge::DSData>(DialogueSystemSaveBridge::Capture());
    data.collectedPickupIDs = collectedOrder;
    // The type name of the last class seen: saveables of one class tend to come in runs.
    const TypeInfo* lastType = nullptr;
    std::string lastTypeName;
    SaveableOf cast;
    for (SaveID* sid : world()->FindObjectsByType<SaveID>(true)) {
        for (Component* c : sid->sceneObject()->components()) {
            ISaveable* saveable = cast(c);
            if (!saveable || c->isDestroying()) continue;
            if (c->GetType() != lastType) {
                lastType = c->GetType();
                lastTypeName = lastType->AssemblyQualifiedName();
            }
            ObjectRecord record;
            // Id and qualified class name together identify a record: `RestoreRecord` and
            // `WriteMark` match on both.
            record.id = sid->Id();
            record.componentType = lastTypeName;
            record.jsonState = SerializeState(saveable->CaptureState());
            data.objects.push_back(std::move(record));
        }
    }
    lastCaptured = std::move(data);
    return lastCaptured;
}

// ---------------------------------------------------------------- loading

void GameSaveManager::BlockGate() {
    if (DialogueSystemWorldReadyGate* gate = DialogueSystemWorldReadyGate::Instance()) gate->BeginLoadBlock();
}

void GameSaveManager::ReopenGate() {
    if (DialogueSystemWorldReadyGate* gate = DialogueSystemWorldReadyGate::Instance())
        gate->EndLoadBlock(kGateReopenDelay);
}

void GameSaveManager::LoadGame() {
    // Loads may overlap, but not overtake a waiting save: this one would replace the state that
    // save is meant to write.
    if (IsLoadInProgress() && SaveIsWaiting()) {
        if (!loadPending)
            Log::Info("[Save] A save is waiting for the load in progress; this load follows it.");
        loadPending = true;
        return;
    }
    BlockGate();
    // Balanced by one `EndLoad`: at once on the failing exits below, in `LoadSceneThenRestore`
    // when the scene does not load, or at the end of `ReloadInventoriesThenEndLoad`. A missing
    // call would keep saves waiting for good, and a second would end another load's wait early.
    BeginLoad();
    auto save = std::make_unique<LoadedSave>();
    std::string why;
    switch (SaveFileIO::LoadSave(fileName, *save, &why)) {
        case ReadOutcome::Missing:
            if (std::error_code ec; std::filesystem::is_directory(FullPath(), ec))
                Log::Warning("[Save] {0} is a folder, not a save file; nothing was loaded.", FullPath());
            else
                Log::Warning("[Save] No save file found.");
            ReopenGate();
            EndLoad();
            return;
        case ReadOutcome::Unreadable:
        case ReadOutcome::Invalid:
            Log::Warning("[Save] Save file invalid / empty.");
            Log::Warning("[Save] {0}: {1}", FullPath(), why);
            ReopenGate();
            EndLoad();
            return;
        case ReadOutcome::Ok:
            break;
    }
    const std::string& savedScene = save->data.sceneName;
    // The current scene is kept when scene names are off, the saved name is blank or it is already
    // active; the state then goes straight into the live objects.
    if (saveSceneName && !SaveID::IsBlank(savedScene) && savedScene != SceneManager::ActiveSceneName()) {
        if (!SceneRegistry::SceneExists(savedScene)) {
            Log::Warning("[Save] The saved scene '{0}' is not in this game; nothing was loaded.", savedScene);
            ReopenGate();
            EndLoad();
            return;
        }
        // Copied because `savedScene` refers into the save, whose ownership passes to the routine
        // in the same call.
        std::string sceneName = savedScene;
        StartRoutine(LoadSceneThenRestore(std::move(sceneName), std::move(save)));
        return;
    }
    // The save is freed when this function returns, so `Restore` gives its routine the pose list
    // and nothing that refers into the save.
    Restore(*save);
}

// Takes its arguments by value, since the routine runs on after `LoadGame` has returned and its
// locals are gone.
Routine GameSaveManager::LoadSceneThenRestore(std::string sceneName, std::unique_ptr<LoadedSave> save) {
    AsyncOperationPtr op = SceneManager::LoadAsync(sceneName, LoadMode::Single);
    for (;;) {
        // Read before the wait, so one more frame passes after the load is done: seen done in
        // frame 10, the restore runs in frame 11. A null operation counts as done and fails just
        // below.
        const bool done = !op || op->isDone;
        co_await NextFrame();
        if (done) break;
    }
    if (!op || op->failed()) {
        Log::Warning("[Save] The saved scene '{0}' could not be loaded; nothing was restored.", sceneName);
        ReopenGate();
        EndLoad();
        co_return;
    }
    Restore(*save);
}

void GameSaveManager::Restore(const LoadedSave& save) {
    const RpgGameSaveData& data = save.data;
    BlockGate();
    if (!DialogueSystemSaveBridge::Restore(data.dialogueSystem.get()))
        Log::Warning("[Save] The dialogue package refused the saved dialogue state; it stays as it was.");
    // The applied dialogue state brings its own copy of the gate's variable: shut it again so the
    // restore passes below run with every trigger closed.
    if (DialogueSystemWorldReadyGate* gate = DialogueSystemWorldReadyGate::Instance()) gate->RefreshLuaVar();

    // Pickups come before the records. The list is replaced, not merged, and goes through
    // `MarkPickupCollected`, which drops blank and repeated ids from the file.
    runtimeCollectedPickups.clear();
    collectedOrder.clear();
    for (const std::string& id : data.collectedPickupIDs) MarkPickupCollected(id);
    for (SaveablePickupCollected* pickup : world()->FindObjectsByType<SaveablePickupCollected>(true))
        if (Ref<SaveablePickupCollected> live = pickup) live->RefreshFromSave();

    // Built after the pickups have refreshed, so an object marked for destruction by then is not
    // indexed and gets no state.
    SaveIdIndex index;
    RestoreRecords(save.objects, index);

    // Gathered after the records are applied; just the poses that still have a restore pending are
    // waited for.
    std::vector<Ref<SaveablePlayerTransform>> poses;
    for (SaveablePlayerTransform* pose : world()->FindObjectsByType<SaveablePlayerTransform>(true))
        if (pose->IsRestorePending()) poses.emplace_back(pose);
    // The load is not over yet: saves keep waiting until this routine reaches `EndLoad`, though
    // the gate may reopen earlier.
    StartRoutine(ReloadInventoriesThenEndLoad(std::move(poses)));
    ReopenGate();
    Log::Info("[Save] Load complete.");
}

Routine GameSaveManager::ReloadInventoriesThenEndLoad(std::vector<Ref<SaveablePlayerTransform>> poses) {
    // A save taken before this has finished could write inventories that are not loaded yet.
    co_await InventorySaveBridge::LoadAllInventoriesDelayed(kInventoryTimeout);
    // A pose waits its own number of frames, which a designer sets: the wait for it is bounded.
    float waited = 0.0f;
    for (;;) {
        bool pending = false;
        // A pose destroyed meanwhile tests false and no longer holds the load up.
        for (const Ref<SaveablePlayerTransform>& pose : poses)
            if (pose && pose->IsRestorePending()) pending = true;
        if (!pending || waited >= kPoseWaitLimit) break;
        waited += Time::unscaledDeltaTime();
        co_await NextFrame();
    }
    EndLoad();
}

void GameSaveManager::EndLoad() {
    if (loadsInProgress > 0) --loadsInProgress;
    // With two loads running, the first to end leaves the count at 1 and the waiting work
    // untouched.
    if (loadsInProgress > 0) return;
    // The waiting work is taken into locals and the fields are cleared before any of it runs,
    // since the calls below can queue new requests that must not be lost or run twice.
    auto marks = std::move(pendingMarks);
    pendingMarks.clear();
    const bool save = savePending;
    const bool inventories = inventorySavePending;
    savePending = false;
    inventorySavePending = false;
    // Each mark saves first; a mark whose object went with the load still leaves its save.
    bool saved = false;
    for (auto& [sid, type] : marks) {
        if (!sid) continue;
        MarkObjectDisabledForNextLoad(sid.get(), type);
        saved = true;
    }
    // A mark has saved already, so no further save is needed. A full save writes the inventories
    // too, which is why the inventory request counts only when no save runs.
    if (!saved && (save || !marks.empty()))
        SaveGame();
    else if (!saved && inventories)
        InventorySaveBridge::WriteAllInventories();
    // Comes last, so the save this load was waiting for has run before the file is read.
    if (loadPending && !IsLoadInProgress()) {
        loadPending = false;
        LoadGame();
    }
}

// ---------------------------------------------------------------- new game, marks, preview

void GameSaveManager::MarkObjectDisabledForNextLoad(SaveID* sid, const TypeInfo* componentType) {
    if (!sid || SaveID::IsBlank(sid->Id())) {
        Log::Warning("[Save] MarkObjectDisabledForNextLoad failed: SaveID missing/empty.");
        return;
    }
    if (!componentType) {
        Log::Warning("[Save] MarkObjectDisabledForNextLoad failed: componentType null.");
        return;
    }
    if (IsLoadInProgress()) {
        if (pendingMarks.empty() && !savePending)
            Log::Info("[Save] A load is in progress; the save runs when it has ended.");
        pendingMarks.emplace_back(sid, componentType);
        return;
    }
    // The order matters: `WriteMark` edits the file just written, and a save made after it would
    // overwrite the mark with live state.
    SaveGame();
    WriteMark(sid, componentType);
}

void GameSaveManager::WriteMark(SaveID* sid, const TypeInfo* componentType) {
    RpgGameSaveData data;
    // Without a readable file the mark goes into a fresh capture instead.
    if (SaveFileIO::ReadSave(fileName, data) != ReadOutcome::Ok) data = Capture();
    const std::string typeName = componentType->AssemblyQualifiedName();
    ObjectRecord* entry = nullptr;
    for (ObjectRecord& r : data.objects)
        if (r.id == sid->Id() && r.componentType == typeName) {
            entry = &r;
            break;
        }
    if (!entry) {
        data.objects.push_back(ObjectRecord{sid->Id(), typeName, ""});
        // `entry` points into the vector, so nothing may be added to it from here until the write.
        entry = &data.objects.back();
    }
    // Replaces the component's whole saved state with one field, `activeSelf` false.
    entry->jsonState = SerializeState(RPG::SaveSystem::SaveStateRecord(ActiveStatePatch{false}));
    if (!SaveFileIO::WriteSave(fileName, data, prettyPrint, "[Save]")) return;
    savePath = FullPath();
    // Replaced only after a successful write, so it matches the file.
    lastCaptured = std::move(data);
    Log::Info("[Save] Marked disabled for next load: SaveID={0}, Type={1}", sid->Id(), componentType->name);
}

void GameSaveManager::StartNewGameResetDialogueToDefaults() {
    BlockGate();
    DialogueSystemDefaultsStore::EnsureDefaultsCreated(dialogueDefaultsFileName, prettyPrint);
    if (Files::Exists(fileName) && Files::Delete(fileName)) Log::Info("[New Game] Deleted normal save file.");
    DialogueSystemDefaultsStore::ApplyDefaults(dialogueDefaultsFileName);
    // As in `Restore`, the dialogue state just applied may carry the gate's variable, so it is
    // refreshed while the gate is still blocked.
    if (DialogueSystemWorldReadyGate* gate = DialogueSystemWorldReadyGate::Instance()) gate->RefreshLuaVar();
    runtimeCollectedPickups.clear();
    collectedOrder.clear();
    ReopenGate();
    Log::Info("[New Game] Dialogue System reset to defaults complete.");
}

void GameSaveManager::DeleteSave() {
    if (Files::Exists(fileName) && Files::Delete(fileName))
        Log::Info("[Save] Save deleted.");
    else
        Log::Info("[Save] No save file to delete.");
}

void GameSaveManager::PreviewCapture() {
    // The result stays in `lastCaptured`, where reflection can show it.
    Capture();
    Log::Info("[Save] Preview captured (not written).");
}

// ---------------------------------------------------------------- store coins

void GameSaveManager::AddCoins() {
    if (!addStoreCoinsOnLoad) return;
    packwarden::Packwarden* master = world()->FindFirstObjectByType<packwarden::Packwarden>(false);
    if (!master) {
        Log::Warning("No Packwarden found in scene. Cannot add store coins on load.");
        return;
    }
    invMaster = master;
    packwarden::Wallet* wallet = master->GetWallet();
    if (!wallet || !wallet->CurrencyExists(CurrencyName)) {
        if (master->debug)
            master->DebugLog(
                "Currency: " + CurrencyName +
                    " does not exist in the player wallet. Cannot add currency to player wallet.",
                2);
        return;
    }
    const int coins = Preferences::GetInt(kStoreCoinsKey, 0);
    // The coins leave the preference only once the wallet has taken them.
    if (coins < 0) {
        Log::Warning("[Save] The waiting store coins ({0}) are negative; they are not moved into the wallet.",
                     coins);
        return;
    }
    if (!wallet->AddCurrency(CurrencyName, coins)) {
        Log::Warning("[Save] The wallet refused {0} store coins for '{1}'; they stay waiting.", coins,
                     CurrencyName);
        return;
    }
    // Emptied so the next start does not add them again: 120 waiting coins go into the wallet
    // once.
    Preferences::SetInt(kStoreCoinsKey, 0);
    wallet->RaiseCurrencyChanged();
    SaveGameWithDelay();
}

void GameSaveManager::SaveGameWithDelay() {
    // With the half second before `AddCoins`, the save comes about two seconds after waking;
    // during a load it waits like any other.
    Invoke("SaveGame", 1.5f);
}

// ---------------------------------------------------------------- reflection

void GameSaveManager::ActiveStatePatch::Reflect(TypeBuilder<ActiveStatePatch>& b) {
    b.Serializable().Field("activeSelf", &ActiveStatePatch::activeSelf);
}

void GameSaveManager::Reflect(TypeBuilder<GameSaveManager>& b) {
    // The patch record is private to the manager; it is registered from here.
    RegisterType<ActiveStatePatch>("GameSaveManager.ActiveStatePatch");
    // `Invoke` names `AddCoins` and `SaveGame` by string, so rename those strings together with
    // the methods listed here.
    b.StaticProperty(
         "Instance", +[] { return instance_; })
        .PrivateField("fileName", &GameSaveManager::fileName)
        .PrivateField("prettyPrint", &GameSaveManager::prettyPrint)
        .PrivateField("autoLoadOnStart", &GameSaveManager::autoLoadOnStart)
        .PrivateField("saveSceneName", &GameSaveManager::saveSceneName)
        .PrivateField("addStoreCoinsOnLoad", &GameSaveManager::addStoreCoinsOnLoad)
        .PrivateField("CurrencyName", &GameSaveManager::CurrencyName)
        .PrivateField("invMaster", &GameSaveManager::invMaster)
        .PrivateField("dialogueDefaultsFileName", &GameSaveManager::dialogueDefaultsFileName)
        .PrivateField("overwriteDefaultsOnEverySave", &GameSaveManager::overwriteDefaultsOnEverySave)
        .Field("savePath", &GameSaveManager::savePath)
        .Field("lastCaptured", &GameSaveManager::lastCaptured)
        .Method("SaveGame", &GameSaveManager::SaveGame)
        .Method("LoadGame", &GameSaveManager::LoadGame)
        .Method("IsPickupCollected", &GameSaveManager::IsPickupCollected)
        .Method("MarkPickupCollected", &GameSaveManager::MarkPickupCollected)
        .Method("StartNewGameResetDialogueToDefaults", &GameSaveManager::StartNewGameResetDialogueToDefaults)
        .Method("DeleteSave", &GameSaveManager::DeleteSave)
        .Method("PreviewCapture", &GameSaveManager::PreviewCapture)
        .PrivateMethod("AddCoins", &GameSaveManager::AddCoins)
        .PrivateMethod("SaveGameWithDelay", &GameSaveManager::SaveGameWithDelay);
}

PLATFORM_REGISTER_TYPE(GameSaveManager, "GameSaveManager")
