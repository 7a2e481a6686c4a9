// Shows the horse of the skin the player chose in the horse-skin store and hands it to the horse
// caller. The scene holds one horse per skin, all switched off; `horses` maps skin ids
// (`StoreManager.HorseSkinId` as an int) to each horse's root and AI objects.
//
// `ApplySelectedHorse` reads the preference "PREF_SELECTED_HORSE_SKIN" (0 when absent); a skin
// without an entry falls back to skin 0 with a warning. Choosing another entry than the one shown
// switches every horse off at once and, 0.1 s of game time later (`EnableCurrentHorse`), writes the
// entry's root and AI into the caller and switches its root on, if the caller's object is active in
// the hierarchy; the same entry again does nothing. With no entry for the skin nor for skin 0 the
// delayed step warns and leaves the caller's references as they were. The first entry of a skin
// wins. Without a caller the horse is shown all the same; there is nobody to hand it to.
//
// At scene start the waking and the enabling each schedule the delayed step, so it runs twice.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Core/World.h"
#include "Scripts/Gameplay/CallExistingHorse_Brakken.h"

class HorseSkinBridge_Brakken : public platform::Behaviour {
    PLATFORM_OBJECT(HorseSkinBridge_Brakken, platform::Behaviour)
public:
    struct HorseEntry {
        PLATFORM_RECORD(HorseEntry)

        int skinId = 0;
        platform::Ref<platform::SceneObject> horseRoot;
        platform::Ref<platform::SceneObject> horseAI;

        void RemapTargets(const platform::RefRemap& remap) {
            platform::RemapRefs(horseRoot, remap);
            platform::RemapRefs(horseAI, remap);
        }
    };

    static constexpr const char* SelectedSkinPref = "PREF_SELECTED_HORSE_SKIN";

    // When unset at waking, the first caller among the scene's active objects.
    platform::Ref<CallExistingHorse_Brakken> horseCaller;
    std::vector<std::shared_ptr<HorseEntry>> horses;
    std::shared_ptr<HorseEntry> currentHorse;
    std::shared_ptr<HorseEntry> currentEntry;

    void ApplySelectedHorse();
    void OnHorseSkinChanged(int skinId);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void EnableCurrentHorse();
    void EnableHorse(const std::shared_ptr<HorseEntry>& entry);
    void DisableAllHorses();
    std::shared_ptr<HorseEntry> GetHorseBySkin(int skinId) const;
    void HandOver(const HorseEntry& entry);
};
