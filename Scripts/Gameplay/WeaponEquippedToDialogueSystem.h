// `WeaponEquippedToDialogueSystem`: carries "a sword is equipped" into the dialogue package's Lua
// variable `dialogueBoolVariable` ("SwordEquipped"), so that dialogue and quest conditions can test
// it. Bound by designers to the weapon manager's equip event: an equipped weapon whose name holds
// `swordNameContains` (any letter case; an empty filter lets every weapon pass) raises
// `onWeaponEquipped` and sets the variable to true, unless the variable already reads true.
//
// The decision rests on the variable's current value, not on what this component wrote before:
// after a load or a new game set the variable back, the next sword equip writes it again.
// `_isEquipped` mirrors the last value this component saw or wrote. Only true is ever written;
// unequipping changes nothing.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Reflection/EventList.h"

namespace platform {
class SceneObject;
}

class WeaponEquippedToDialogueSystem : public platform::Behaviour {
    PLATFORM_OBJECT(WeaponEquippedToDialogueSystem, platform::Behaviour)
public:
    // Only tested for presence ("Drag the Brakken Weapon Manager component here.").
    platform::Ref<platform::Component> weaponManager;
    platform::EventList<> onWeaponEquipped;
    std::string dialogueBoolVariable = "SwordEquipped";
    std::string swordNameContains = "Sword";

    void OnWeaponEquipped(platform::Ref<platform::SceneObject> equippedWeapon);
    void OnWeaponUnequipped(platform::Ref<platform::SceneObject> unequippedWeapon);
    bool IsEquipped() const { return _isEquipped; }

protected:
    void OnEnable() override;

private:
    bool PassesFilter(const platform::SceneObject* weapon) const;
    void SetEquipped(bool value);

    bool _isEquipped = false;
};
