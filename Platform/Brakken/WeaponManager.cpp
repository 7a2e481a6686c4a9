/*
 * Moves weapons between holsters and hand and times their swings. `SetActiveHolster` chooses the
 * source, `DrawWeapon` fills the hand and `StoreWeapon` empties it; `Attack` starts a swing that
 * `Update`, `StoreWeapon` or `OnDisable` ends through `EndAttack`. `action_` is the shared state:
 * `IsAttacking` reads nothing else, so a change to it while a swing runs would hide that swing
 * from the code that ends it.
 */
#include "Platform/Brakken/WeaponManager.h"

#include "Platform/Brakken/Damager.h"
#include "Platform/Brakken/OwnedRecords.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"

namespace platform::brakken {

namespace {
void Attach(SceneObject* obj, Transform* parent) {
    if (!obj || !parent) return;
    obj->transform()->SetParent(parent, false);
    // Zero offset and identity rotation (w comes first) put the object exactly at the parent's
    // pose; its local scale is not set here.
    obj->transform()->SetLocalPosition(Vector3(0, 0, 0));
    obj->transform()->SetLocalRotation(Quaternion(1, 0, 0, 0));
}
}  // namespace

void WeaponManager::Awake() {
    if (useHolsters && defaultHolster >= 0) SetActiveHolster(defaultHolster);
}

std::shared_ptr<Holster> WeaponManager::ActiveHolster() const {
    // The holster must still be the one at its index: a list edited in code drops it.
    auto h = active_.lock();
    // If the first of two holsters is erased while the second is active, index 1 is out of range
    // and the result is null, although the holster itself may still exist.
    if (!h || activeIndex_ < 0 || activeIndex_ >= static_cast<int>(holsters.size()) ||
        holsters[activeIndex_] != h)
        return nullptr;
    return h;
}

void WeaponManager::SetActiveHolster(int index) {
    if (index < 0 || index >= static_cast<int>(holsters.size()) || !holsters[index]) return;
    // Choosing the active holster again raises no event.
    if (ActiveHolster() == holsters[index]) return;
    activeIndex_ = index;
    active_ = holsters[index];
    onActiveHolster.Invoke(index);
}

void WeaponManager::DrawWeapon() {
    auto holster = ActiveHolster();
    if (!holster) return;
    Weapon* w = holster->weapon.get();
    if (!w || w->isDestroying()) return;
    if (weapon_.get() == w) return;
    // Storing first lets the old weapon's events finish before the new weapon is in hand.
    if (weapon_) StoreWeapon();
    weapon_ = w;
    Attach(w->sceneObject(), weaponHand.get());
    combatMode_ = true;
    action_ = WeaponAction::Draw;
    onEquipWeapon.Invoke(Ref<SceneObject>(w->sceneObject()));
    // Listeners of `onEquipWeapon` see Draw, while those of `onDrawWeapon` already see Idle.
    action_ = WeaponAction::Idle;
    onDrawWeapon.Invoke();
}

void WeaponManager::StoreWeapon() {
    // Must come before the action is overwritten below, or the damagers would stay live with
    // nothing left to end them.
    if (IsAttacking()) EndAttack();
    Weapon* w = weapon_.get();
    weapon_.reset();
    combatMode_ = false;
    aim_ = false;
    // With no weapon to put away the state is still reset, but no event is raised.
    if (!w) {
        action_ = WeaponAction::None;
        return;
    }
    // The first holster that refers to the weapon takes it. If none does, the object keeps its
    // current parent.
    for (const auto& h : holsters)
        if (h && h->weapon.get() == w) {
            Attach(w->sceneObject(), h->holsterTransform.get());
            break;
        }
    action_ = WeaponAction::Store;
    onUnequipWeapon.Invoke(Ref<SceneObject>(w->sceneObject()));
    action_ = WeaponAction::None;
    onStoreWeapon.Invoke();
}

void WeaponManager::SetAim(bool aim) {
    aim_ = aim && weapon_;
    // During a swing just the flag changes; `EndAttack` turns it into Aim or Idle afterwards.
    if (weapon_ && !IsAttacking()) action_ = aim_ ? WeaponAction::Aim : WeaponAction::Idle;
}

bool WeaponManager::Attack() {
    if (IsAttacking()) return false;
    if (!weapon_) DrawWeapon();
    Weapon* w = weapon_.get();
    if (!w || w->isDestroying()) return false;
    // Kept apart from `weapon_` so that `EndAttack` reaches the damagers of the weapon that began
    // the swing.
    attackWeapon_ = w;
    // A swing begun at 10.0 with a duration of 0.5 ends in the first `Update` at 10.5 or later.
    attackEndsAt_ = world()->time().time + attackDuration;
    action_ = WeaponAction::Attack;
    for (Damager* d : w->sceneObject()->GetComponentsInChildren<Damager>(true)) d->BeginAttack();
    onAttackStart.Invoke();
    return true;
}

void WeaponManager::EndAttack() {
    if (Weapon* w = attackWeapon_.get())
        for (Damager* d : w->sceneObject()->GetComponentsInChildren<Damager>(true)) d->EndAttack();
    attackWeapon_.reset();
    if (action_ == WeaponAction::Attack)
        action_ = !weapon_ ? WeaponAction::None : aim_ ? WeaponAction::Aim : WeaponAction::Idle;
}

void WeaponManager::Update() {
    if (IsAttacking() && world()->time().time >= attackEndsAt_) EndAttack();
}

void WeaponManager::OnDisable() {
    // `Update` does not run while the component is disabled, so the swing could not time out by
    // itself.
    if (IsAttacking()) EndAttack();
}

void WeaponManager::Reflect(TypeBuilder<WeaponManager>& b) {
    SetEnumNames<WeaponAction>(
        {{"None", 0}, {"Idle", 1}, {"Draw", 2}, {"Store", 3}, {"Attack", 4}, {"Aim", 5}});
    b.Field("useHolsters", &WeaponManager::useHolsters);
    OwnedRecordList(b, "holsters", &WeaponManager::holsters);
    b.Field("defaultHolster", &WeaponManager::defaultHolster)
        .Field("weaponHand", &WeaponManager::weaponHand)
        .Field("attackDuration", &WeaponManager::attackDuration)
        .Field("onEquipWeapon", &WeaponManager::onEquipWeapon)
        .Field("onUnequipWeapon", &WeaponManager::onUnequipWeapon)
        .Field("onDrawWeapon", &WeaponManager::onDrawWeapon)
        .Field("onStoreWeapon", &WeaponManager::onStoreWeapon)
        .Field("onActiveHolster", &WeaponManager::onActiveHolster)
        .Field("onAttackStart", &WeaponManager::onAttackStart)
        .Property("UseHolsters", &WeaponManager::UseHolsters)
        .Property("ActiveHolster", &WeaponManager::ActiveHolster)
        .Property("ActiveHolsterIndex", &WeaponManager::ActiveHolsterIndex)
        .Property("Weapon", &WeaponManager::CurrentWeaponRef)
        .Property("CombatMode", &WeaponManager::CombatMode)
        .Property("Aim", &WeaponManager::Aim, &WeaponManager::SetAim)
        .Property("WeaponAction", &WeaponManager::Action)
        .Property("IsAttacking", &WeaponManager::IsAttacking)
        .Method("SetActiveHolster", &WeaponManager::SetActiveHolster)
        .Method("DrawWeapon", &WeaponManager::DrawWeapon)
        .Method("StoreWeapon", &WeaponManager::StoreWeapon)
        .Method("SetAim", &WeaponManager::SetAim)
        .Method("Attack", &WeaponManager::AttackAction);
}

PLATFORM_REGISTER_TYPE(WeaponManager, "Brakken.WeaponManager")
PLATFORM_REGISTER_TYPE(WeaponAction, "Brakken.WeaponAction")

}  // namespace platform::brakken
