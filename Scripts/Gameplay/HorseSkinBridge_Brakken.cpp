/*
 * Turns the stored skin id into one visible horse in two steps: ApplySelectedHorse picks the entry
 * and hides every horse, then a delayed call shows the pick and passes it to the caller.
 * currentEntry is the horse that is wanted and currentHorse the one last shown; comparing them
 * decides whether there is work to do. The preference is the source of the choice, so a new skin
 * is stored before it is applied.
 */
#include "Scripts/Gameplay/HorseSkinBridge_Brakken.h"

#include "Platform/Brakken/OwnedRecords.h"
#include "Platform/Core/Log.h"
#include "Platform/Preferences/Preferences.h"

using namespace platform;

void HorseSkinBridge_Brakken::Awake() {
    if (!horseCaller) horseCaller = world()->FindFirstObjectByType<CallExistingHorse_Brakken>(false);
    DisableAllHorses();
    ApplySelectedHorse();
}

void HorseSkinBridge_Brakken::OnEnable() {
    // On the first enabling currentHorse is still null, as the delayed step has not run. A later
    // enabling with an unchanged skin stops at the comparison.
    ApplySelectedHorse();
}

void HorseSkinBridge_Brakken::ApplySelectedHorse() {
    const int skinId = Preferences::GetInt(SelectedSkinPref, 0);
    currentEntry = GetHorseBySkin(skinId);
    if (!currentEntry) {
        Log::Warning("[HorseSkinBridge] No horse found for skinId={0}. Falling back to default.", skinId);
        // The preference is left as it is: with id 7 stored and no such entry, horse 0 is used
        // while 7 stays saved.
        currentEntry = GetHorseBySkin(0);
    }
    // Compares pointers, not skin ids, so a skin that fell back to the horse already shown causes
    // no switching.
    if (currentEntry == currentHorse) return;
    DisableAllHorses();
    // The delayed step reads currentEntry when it runs, so of two choices made within 0.1 s the
    // later one is shown. The string has to match the method name registered in Reflect.
    Invoke("EnableCurrentHorse", 0.1f);
}

void HorseSkinBridge_Brakken::OnHorseSkinChanged(int skinId) {
    // ApplySelectedHorse takes no id and reads this preference back, so the write has to come
    // first.
    Preferences::SetInt(SelectedSkinPref, skinId);
    (void)Preferences::Save();
    ApplySelectedHorse();
}

std::shared_ptr<HorseSkinBridge_Brakken::HorseEntry> HorseSkinBridge_Brakken::GetHorseBySkin(
    int skinId) const {
    for (const auto& e : horses)
        if (e && e->skinId == skinId) return e;
    return nullptr;
}

void HorseSkinBridge_Brakken::DisableAllHorses() {
    // Deactivation runs game callbacks: walk a copy of the list.
    const auto entries = horses;
    for (const auto& e : entries)
        if (e)
            if (SceneObject* root = e->horseRoot.get()) root->SetActive(false);
}

void HorseSkinBridge_Brakken::HandOver(const HorseEntry& entry) {
    if (CallExistingHorse_Brakken* caller = horseCaller.get()) {
        caller->horseRoot = entry.horseRoot;
        caller->horseAI = entry.horseAI;
    }
}

void HorseSkinBridge_Brakken::EnableCurrentHorse() {
    // Holds its own share of the entry, because switching the horse on runs callbacks that may
    // replace currentEntry.
    const std::shared_ptr<HorseEntry> entry = currentEntry;
    if (!entry) {
        Log::Warning(
            "[HorseSkinBridge] No horse entry for the selected skin or the default skin. The horse caller "
            "keeps its horse.");
        return;
    }
    HandOver(*entry);
    CallExistingHorse_Brakken* caller = horseCaller.get();
    // With an inactive caller the references are still handed over above, but the horse stays off
    // and currentHorse is unchanged.
    if (!caller || caller->sceneObject()->activeInHierarchy()) EnableHorse(entry);
}

void HorseSkinBridge_Brakken::EnableHorse(const std::shared_ptr<HorseEntry>& entry) {
    if (!entry || !entry->horseRoot) return;
    entry->horseRoot->SetActive(true);
    HandOver(*entry);
    // Set only once the root has been switched on; an entry without a root returns earlier and
    // never counts as shown.
    currentHorse = entry;
    Log::Info("[HorseSkinBridge] Activated horse skinId={0}", entry->skinId);
}

void HorseSkinBridge_Brakken::HorseEntry::Reflect(TypeBuilder<HorseEntry>& b) {
    b.Serializable()
        .Field("skinId", &HorseEntry::skinId)
        .Field("horseRoot", &HorseEntry::horseRoot)
        .Field("horseAI", &HorseEntry::horseAI);
}

void HorseSkinBridge_Brakken::Reflect(TypeBuilder<HorseSkinBridge_Brakken>& b) {
    using T = HorseSkinBridge_Brakken;
    b.Field("horseCaller", &T::horseCaller);
    brakken::OwnedRecordList(b, "horses", &T::horses);
    b.PrivateField("currentHorse", &T::currentHorse)
        .PrivateField("currentEntry", &T::currentEntry)
        .Method("ApplySelectedHorse", &T::ApplySelectedHorse)
        .Method("OnHorseSkinChanged", &T::OnHorseSkinChanged)
        .PrivateMethod("EnableCurrentHorse", &T::EnableCurrentHorse);
}

PLATFORM_REGISTER_TYPE(HorseSkinBridge_Brakken::HorseEntry, "HorseSkinBridge_Brakken.HorseEntry")
PLATFORM_REGISTER_TYPE(HorseSkinBridge_Brakken, "HorseSkinBridge_Brakken")
