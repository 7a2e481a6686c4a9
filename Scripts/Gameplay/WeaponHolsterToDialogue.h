// `WeaponHolsterToDialogue`: carries "a weapon sits in the holster" into the dialogue package's Lua
// variable `holsterVariable` ("WeaponHolstered"). Bound by designers to the creature controller's
// weapon events: `CheckIfHolstered` looks for any child (inactive ones included) under the holster
// slot and, when there is one and the variable does not already read true, raises
// `onWeaponHolstered` and sets the variable to true.
//
// As with the equip variable, the decision rests on the variable's current value, so a load or a
// new game that set it back is followed by a new write; `isHolstered` mirrors the last value seen
// or written. Nothing happens while the component's object is inactive in the hierarchy, and
// without a holster slot the check warns and stops.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Reflection/EventList.h"

namespace platform {
class Transform;
}

class WeaponHolsterToDialogue : public platform::Behaviour {
    PLATFORM_OBJECT(WeaponHolsterToDialogue, platform::Behaviour)
public:
    std::string holsterVariable = "WeaponHolstered";
    bool isHolstered = false;
    platform::Ref<platform::Transform> weaponHolsterTransform;
    platform::EventList<> onWeaponHolstered;

    void CheckIfHolstered();
    void OnWeaponHolstered();
    void HolsterWeapon(int index);
    void OnWeaponDrawn() {}

private:
    // Logs and answers false when the object is inactive in the hierarchy.
    bool ActiveOrSkip() const;
    void SetHolstered(bool value);
};
