/*
 * Checks the holster slot on request and reports a found weapon through a designer event and a Lua
 * variable. `CheckIfHolstered` does the work and ends in `SetHolstered`; both pass through
 * `ActiveOrSkip` first. The other event handlers only log or do nothing, so they never change the
 * state.
 */
#include "Scripts/Gameplay/WeaponHolsterToDialogue.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Scripts/Gameplay/DialogueBoolVariable.h"

using namespace platform;

bool WeaponHolsterToDialogue::ActiveOrSkip() const {
    if (sceneObject()->activeInHierarchy()) return true;
    Log::Info("SceneObject is not active in the hierarchy. Skipping CheckIfHolstered.");
    return false;
}

void WeaponHolsterToDialogue::CheckIfHolstered() {
    if (!ActiveOrSkip()) return;
    Log::Info("CheckIfHolstered called. Current state: {0}", isHolstered);
    const Transform* holster = weaponHolsterTransform.get();
    if (!holster) {
        Log::Warning("WeaponHolsterToDialogue: Weapon holster transform reference is missing.");
        return;
    }
    // An empty slot ends the check without writing false: the flag and the variable keep what an
    // earlier check left.
    if (holster->childCount() == 0) {
        Log::Info("Weapon holster empty.");
        return;
    }
    Log::Info("Weapon is in holster.");
    if (DialogueBoolVariable::ReadsTrue(holsterVariable)) {
        isHolstered = true;
        return;
    }
    // Listeners run before the flag and the variable change, so they still see the state from
    // before this check.
    onWeaponHolstered.Invoke();
    SetHolstered(true);
}

void WeaponHolsterToDialogue::OnWeaponHolstered() {
    Log::Info("Weapon Holstered event received.");
}

// The index is only logged; which weapon went into the holster plays no part in the check.
void WeaponHolsterToDialogue::HolsterWeapon(int index) {
    Log::Info("HolsterWeapon called with index: {0}", index);
}

void WeaponHolsterToDialogue::SetHolstered(bool value) {
    // The test is repeated because a listener of `onWeaponHolstered` may have deactivated the
    // object since the first one; then neither the flag nor the variable is written.
    if (!ActiveOrSkip()) return;
    isHolstered = value;
    if (!DialogueBoolVariable::WriteIfDifferent(holsterVariable, value)) return;
    Log::Info("Weapon Holstered = {0}", value);
}

void WeaponHolsterToDialogue::Reflect(TypeBuilder<WeaponHolsterToDialogue>& b) {
    b.Field("holsterVariable", &WeaponHolsterToDialogue::holsterVariable)
        .Field("isHolstered", &WeaponHolsterToDialogue::isHolstered)
        .Field("weaponHolsterTransform", &WeaponHolsterToDialogue::weaponHolsterTransform)
        .Field("onWeaponHolstered", &WeaponHolsterToDialogue::onWeaponHolstered)
        .Method("CheckIfHolstered", &WeaponHolsterToDialogue::CheckIfHolstered)
        .Method("OnWeaponHolstered", &WeaponHolsterToDialogue::OnWeaponHolstered)
        .Method("HolsterWeapon", &WeaponHolsterToDialogue::HolsterWeapon)
        .Method("OnWeaponDrawn", &WeaponHolsterToDialogue::OnWeaponDrawn);
}

PLATFORM_REGISTER_TYPE(WeaponHolsterToDialogue, "WeaponHolsterToDialogue")
