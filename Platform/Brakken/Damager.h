// `Damager` ("Brakken.Damager"): a weapon, claw or projectile that hits creatures. A hit hands
// `statModifier` to the target's `DamageReceiver` (on the target object or its nearest parent
// that has one), naming this component's object as the damager.
//
// Game code finds damagers by their type's simple name ("Damager", or a type whose immediate base
// is "Damager", such as "AttackTrigger") and reaches "statModifier" by member name.
#pragma once

#include "Platform/Brakken/StatModifier.h"
#include "Platform/Core/Component.h"

namespace platform::brakken {

class Damager : public Behaviour {
    PLATFORM_OBJECT(Damager, Behaviour)
public:
    StatModifier statModifier;

    // Hits `target`; false when it has no damage receiver (nothing happens then).
    bool DoDamage(SceneObject* target);

protected:
    bool Hit(SceneObject* target, const StatModifier& modifier);
};

}  // namespace platform::brakken
