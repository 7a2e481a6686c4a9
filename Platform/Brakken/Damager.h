// `Damager` ("Brakken.Damager"): a weapon, claw or projectile that hits creatures. A hit hands
// `statModifier` to the target's `DamageReceiver` (on the target object or its nearest parent
// that has one), naming this component's object as the damager.
//
// In play, hits come from the trigger colliders on the damager's own object: while the damager is
// live, every collider it touches (trigger enter and stay) that sits under the damage receiver of
// another creature is hit, each receiver once per attack. Another creature's: not the receiver
// above the damager itself (a sword never cuts its wielder), not a disabled receiver, and, with
// `targetTag` set, only a receiver whose object carries that tag. A weapon manager makes the
// damagers of its weapon live for each attack (`BeginAttack`, `EndAttack`); an attack trigger is
// live from the start, its collider's switch deciding when it strikes.
//
// `DoDamage` hits a given object at once, live or not, outside any attack.
//
// Game code finds damagers by their type's simple name ("Damager", or a type whose immediate base
// is "Damager", such as "AttackTrigger") and reaches "statModifier" by member name.
#pragma once

#include <string>
#include <vector>

#include "Platform/Brakken/StatModifier.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

namespace platform::brakken {

class DamageReceiver;

class Damager : public Behaviour {
    PLATFORM_OBJECT(Damager, Behaviour)
public:
    StatModifier statModifier;
    std::string targetTag;  // empty: any other creature

    // Hits `target`; false when it has no damage receiver (nothing happens then).
    bool DoDamage(SceneObject* target);

    // A new attack: live, and every receiver may be hit once again.
    void BeginAttack();
    void EndAttack() { live_ = false; }
    bool IsLive() const { return live_; }
    // Receivers hit since the attack began (or since an attack trigger's collider came on).
    int HitsThisAttack() const { return static_cast<int>(struck_.size()); }
    // The smallest and largest amount one hit of `statModifier` takes.
    float MinAmount() const { return statModifier.minValue; }
    float MaxAmount() const { return statModifier.maxValue; }

protected:
    void OnTriggerEnter(Collider* other) override { Strike(other); }
    void OnTriggerStay(Collider* other) override { Strike(other); }

    bool Hit(SceneObject* target, const StatModifier& modifier);
    // The receiver above `other` when it belongs to a creature this damager may strike; null
    // otherwise. Whether it was struck already is not asked.
    DamageReceiver* TargetOf(Collider* other) const;
    // A live hit on the receiver above `other`, once per attack.
    void Strike(Collider* other);
    void ForgetStruck() { struck_.clear(); }

    bool live_ = false;

private:
    std::vector<Ref<DamageReceiver>> struck_;
};

}  // namespace platform::brakken
