// `WeaponManager` ("Brakken.WeaponManager"): the weapons of a creature: its holsters in list
// order, the active holster, the weapon in hand, combat mode, aim and the current weapon action.
//
// Holsters: with `useHolsters` on, the holster at `defaultHolster` (when that index is valid) is
// active from the moment the component wakes. `SetActiveHolster(i)` makes holster i active (an
// index outside the list, or an empty slot, changes nothing); it does not draw by itself.
//
// Drawing (`DrawWeapon`) takes the active holster's live weapon into the hand: a different weapon
// already in hand is stored first; with `weaponHand` set the drawn weapon's object becomes its
// child at the hand's pose. Storing (`StoreWeapon`) hangs the weapon under the slot transform of
// the holster that holds it, when it has one. Combat mode is on exactly while a weapon is in hand.
//
// Attacking (`Attack`) swings the weapon in hand, drawing the active holster's weapon first when
// the hand is empty: for `attackDuration` seconds of game time the weapon action is Attack and the
// damagers on the weapon's object and its children are live (each creature they touch is hit once
// in that swing). An attack under way, or no weapon to swing, refuses. Storing the weapon, or
// disabling the manager, ends the swing at once.
//
// Events, in the order they are raised:
//   store:  onUnequipWeapon(weapon object), onStoreWeapon
//   draw:   onEquipWeapon(weapon object), onDrawWeapon
//   attack: onAttackStart (the damagers already live)
//   active holster changed: onActiveHolster(index)
#pragma once

#include <memory>
#include <vector>

#include "Platform/Brakken/Holster.h"
#include "Platform/Brakken/Weapon.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Reflection/EventList.h"

namespace platform::brakken {

// What the weapon hand is doing: None without a weapon, Idle while one is held, Aim while aiming;
// Draw and Store while the draw and store events run. Scene data may give it by name or number.
enum class WeaponAction { None = 0, Idle = 1, Draw = 2, Store = 3, Attack = 4, Aim = 5 };

class WeaponManager : public Behaviour {
    PLATFORM_OBJECT(WeaponManager, Behaviour)
public:
    // ---- designer settings
    bool useHolsters = true;
    std::vector<std::shared_ptr<Holster>> holsters;
    int defaultHolster = 0;       // active when waking; -1: none
    Ref<Transform> weaponHand;    // where a drawn weapon is held (optional)
    float attackDuration = 0.5f;  // seconds of game time one swing lasts
    EventList<Ref<SceneObject>> onEquipWeapon;
    EventList<Ref<SceneObject>> onUnequipWeapon;
    EventList<> onDrawWeapon;
    EventList<> onStoreWeapon;
    EventList<int> onActiveHolster;
    EventList<> onAttackStart;

    // ---- state
    bool UseHolsters() const { return useHolsters; }
    const std::vector<std::shared_ptr<Holster>>& Holsters() const { return holsters; }
    // The active holster, or null.
    std::shared_ptr<Holster> ActiveHolster() const;
    int ActiveHolsterIndex() const { return ActiveHolster() ? activeIndex_ : -1; }
    // The weapon in hand, or null.
    Weapon* CurrentWeapon() const { return weapon_.get(); }
    Ref<Weapon> CurrentWeaponRef() const { return weapon_; }
    bool CombatMode() const { return combatMode_; }
    bool Aim() const { return aim_; }
    WeaponAction Action() const { return action_; }

    // ---- operations
    void SetActiveHolster(int index);
    void DrawWeapon();
    void StoreWeapon();
    // Aiming needs a weapon in hand; false ends it.
    void SetAim(bool aim);
    // One swing of the weapon in hand (drawn first when needed); false when it cannot start.
    bool Attack();
    bool IsAttacking() const { return action_ == WeaponAction::Attack; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    // The swing's damagers stop being live; the action goes back to Idle (None without a weapon).
    void EndAttack();
    void AttackAction() { Attack(); }

    Ref<Weapon> attackWeapon_;
    double attackEndsAt_ = 0;
    int activeIndex_ = -1;
    std::weak_ptr<Holster> active_;
    Ref<Weapon> weapon_;
    bool combatMode_ = false;
    bool aim_ = false;
    WeaponAction action_ = WeaponAction::None;
};

}  // namespace platform::brakken
