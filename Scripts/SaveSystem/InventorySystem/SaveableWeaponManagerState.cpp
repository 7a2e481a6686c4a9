/*
 * Captures a snapshot of the weapon manager and, on restore, hands a decoded copy to a routine
 * that polls once a frame until the manager is ready. Capture and the start of a restore go
 * through `Manager()`, which looks the manager up when needed. The routine and the equip step only
 * test the stored reference, so losing the manager ends them.
 */
#include "Scripts/SaveSystem/InventorySystem/SaveableWeaponManagerState.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Time/Time.h"

using namespace platform;
using platform::brakken::WeaponManager;
using RPG::SaveSystem::StateText;

namespace {
// A manager with holsters in its list but `UseHolsters` off counts as having none. The pointer is
// dereferenced unchecked, so callers test it first.
bool HasHolsters(const WeaponManager* wm) {
    return wm->UseHolsters() && !wm->Holsters().empty();
}
}  // namespace

WeaponManager* SaveableWeaponManagerState::Manager() {
    if (!weaponManager) weaponManager = GetComponentInChildren<WeaponManager>(false);
    return weaponManager.get();
}

// A miss here is not final: capture and restore look the manager up again.
void SaveableWeaponManagerState::Awake() {
    Manager();
}

Value SaveableWeaponManagerState::CaptureState() {
    // Without a manager the defaults are still recorded: blank names, false flags and action 0.
    Data d;
    if (const WeaponManager* wm = Manager()) {
        if (auto holster = wm->ActiveHolster(); holster && holster->id)
            d.activeHolsterIdName = holster->id->name;
        if (const brakken::Weapon* w = wm->CurrentWeapon()) {
            d.weaponObjectName = w->sceneObject()->name();
            if (w->weaponType) d.weaponTypeName = w->weaponType->name;
        }
        d.combatMode = wm->CombatMode();
        d.aim = wm->Aim();
        d.weaponAction = static_cast<int>(wm->Action());
    }
    return RPG::SaveSystem::SaveStateRecord(d);
}

bool SaveableWeaponManagerState::RestoreState(const Value& state) {
    Data d;
    // Empty text means nothing was saved and counts as success. Only text that `FromJson` refuses
    // makes the restore report failure.
    if (state.kind() == Value::Kind::String) {
        if (state.AsString().empty()) return true;
        if (!FromJson(state.AsString(), d)) return false;
    } else if (state.kind() == Value::Kind::Record && state.AsRecord().type == TypeOf<Data>() &&
               state.AsRecord().data) {
        d = *static_cast<const Data*>(state.AsRecord().data.get());
    } else {
        return true;
    }
    if (!Manager()) return true;
    // The record is moved into a by-value parameter, so the coroutine owns its copy. A reference
    // to the local `d` would dangle once this call has returned.
    StartRoutine(RestoreAfterDelay(std::move(d)));
    return true;
}

Routine SaveableWeaponManagerState::RestoreAfterDelay(Data d) {
    if (restoreDelaySeconds > 0.0f) {
        co_await WaitSeconds(restoreDelaySeconds);
        if (!weaponManager) co_return;
    }
    const float timeout = kTimeoutSeconds;
    float t = 0.0f;
    // Holster phase: until the inventory reload has given the manager its holsters.
    while (!HasHolsters(weaponManager.get())) {
        t += Time::unscaledDeltaTime();
        co_await NextFrame();
        if (!weaponManager) co_return;
        // Running out of time here does not end the restore: the next phase still gets its own
        // full wait, because `t` is reset. At 0.5 s a frame, the sixth pass reaches 3.0 and
        // breaks.
        if (t >= timeout) break;
    }
    // Active-holster phase.
    t = 0.0f;
    while (!(t >= timeout) && !weaponManager->ActiveHolster()) {
        t += Time::unscaledDeltaTime();
        co_await NextFrame();
        if (!weaponManager) co_return;
    }
    if (!weaponManager->ActiveHolster()) {
        Log::Warning("[SaveableWeaponManagerState] ActiveHolster is still null. Skipping weapon restore.");
        co_return;
    }
    // A record captured with no active holster, or with one that had no identifier, stops here and
    // leaves the current holster as it is.
    if (d.activeHolsterIdName.empty()) co_return;
    TryEquipHolsterByIdName(d.activeHolsterIdName);
}

void SaveableWeaponManagerState::TryEquipHolsterByIdName(const std::string& holsterIdName) {
    WeaponManager* wm = weaponManager.get();
    if (!wm || !HasHolsters(wm)) return;
    const auto holsters = wm->Holsters();
    // Holsters that are null or lack an identifier are skipped. The first match ends the search,
    // so a later holster of the same name is not tried.
    for (size_t i = 0; i < holsters.size(); ++i) {
        const auto& h = holsters[i];
        if (!h || !h->id || h->id->name != holsterIdName) continue;
        wm->SetActiveHolster(static_cast<int>(i));
        // Tests the reference again before `wm` is used, in case the manager was destroyed during
        // the call.
        if (!weaponManager) return;
        auto active = wm->ActiveHolster();
        if (!active) {
            Log::Warning("[SaveableWeaponManagerState] ActiveHolster is null after {0}.", "SetActiveHolster");
            return;
        }
        const brakken::Weapon* w = active->weapon.get();
        if (!w || w->isDestroying()) {
            Log::Warning(
                "[SaveableWeaponManagerState] Holster '{0}' has no weapon yet. Restore will be skipped this "
                "frame.",
                holsterIdName);
            return;
        }
        wm->DrawWeapon();
        return;
    }
}

void SaveableWeaponManagerState::Data::Reflect(TypeBuilder<Data>& b) {
    b.Serializable()
        .Field("activeHolsterIdName", &Data::activeHolsterIdName)
        .Field("weaponTypeName", &Data::weaponTypeName)
        .Field("weaponObjectName", &Data::weaponObjectName)
        .Field("combatMode", &Data::combatMode)
        .Field("aim", &Data::aim)
        .Field("weaponAction", &Data::weaponAction);
}

void SaveableWeaponManagerState::Reflect(TypeBuilder<SaveableWeaponManagerState>& b) {
    b.PrivateField("weaponManager", &SaveableWeaponManagerState::weaponManager)
        .Field("restoreDelaySeconds", &SaveableWeaponManagerState::restoreDelaySeconds);
}

PLATFORM_REGISTER_TYPE(SaveableWeaponManagerState::Data, "SaveableWeaponManagerState.Data")
PLATFORM_REGISTER_TYPE(SaveableWeaponManagerState, "SaveableWeaponManagerState")
