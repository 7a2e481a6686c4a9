/*
 * Filters equip events by weapon name and turns the first fitting one into a designer event and a
 * Lua variable write. `OnWeaponEquipped` asks `PassesFilter`, then the variable itself, and only
 * then raises the event and calls `SetEquipped`. The local flag is kept for readers of
 * `IsEquipped` and takes no part in the decision.
 */
#include "Scripts/Gameplay/WeaponEquippedToDialogueSystem.h"

#include <algorithm>
#include <cctype>

#include "Platform/Core/Log.h"
#include "Platform/Core/SceneObject.h"
#include "Scripts/Gameplay/DialogueBoolVariable.h"

using namespace platform;

namespace {

std::string Lower(std::string s) {
    // `std::tolower` is undefined for negative values other than EOF, hence the step through
    // unsigned char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

void WeaponEquippedToDialogueSystem::OnEnable() {
    // A missing manager is only reported; the handlers work without it.
    if (!weaponManager) Log::Error("WeaponEquippedToDialogueSystem: Weapon Manager reference is missing.");
}

bool WeaponEquippedToDialogueSystem::PassesFilter(const SceneObject* weapon) const {
    // Null is refused before the empty filter is looked at, so "every weapon passes" still needs a
    // weapon.
    if (!weapon) return false;
    if (swordNameContains.empty()) return true;
    // Both sides are lowered: "Iron SWORD" passes the filter "Sword".
    return Lower(weapon->name()).find(Lower(swordNameContains)) != std::string::npos;
}

void WeaponEquippedToDialogueSystem::OnWeaponEquipped(Ref<SceneObject> equippedWeapon) {
    if (!PassesFilter(equippedWeapon.get())) return;
    if (DialogueBoolVariable::ReadsTrue(dialogueBoolVariable)) {
        _isEquipped = true;
        return;
    }
    // Listeners run before the write, so one that reads the variable here does not yet see true
    // from this equip.
    onWeaponEquipped.Invoke();
    SetEquipped(true);
}

// Unequipping keeps the variable: conditions test whether a sword has been equipped at all.
void WeaponEquippedToDialogueSystem::OnWeaponUnequipped(Ref<SceneObject>) {}

void WeaponEquippedToDialogueSystem::SetEquipped(bool value) {
    _isEquipped = value;
    if (!DialogueBoolVariable::WriteIfDifferent(dialogueBoolVariable, value)) return;
    Log::Info("Dialogue System variable '{0}' = {1}", dialogueBoolVariable, value);
}

void WeaponEquippedToDialogueSystem::Reflect(TypeBuilder<WeaponEquippedToDialogueSystem>& b) {
    b.Field("weaponManager", &WeaponEquippedToDialogueSystem::weaponManager)
        .Field("onWeaponEquipped", &WeaponEquippedToDialogueSystem::onWeaponEquipped)
        .Field("dialogueBoolVariable", &WeaponEquippedToDialogueSystem::dialogueBoolVariable)
        .Field("swordNameContains", &WeaponEquippedToDialogueSystem::swordNameContains)
        .PrivateField("_isEquipped", &WeaponEquippedToDialogueSystem::_isEquipped)
        .Method("OnWeaponEquipped", &WeaponEquippedToDialogueSystem::OnWeaponEquipped)
        .Method("OnWeaponUnequipped", &WeaponEquippedToDialogueSystem::OnWeaponUnequipped);
}

PLATFORM_REGISTER_TYPE(WeaponEquippedToDialogueSystem, "WeaponEquippedToDialogueSystem")
