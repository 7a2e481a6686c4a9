// `DamageReceiver` ("Brakken.DamageReceiver"): takes hits for its creature. A hit applies its stat
// modifier to the creature's stat named by the modifier (through the `Stats` on the same object),
// remembers the object that dealt it as the last damager, then raises `onDamageTaken` with the
// amount drawn for the hit. A disabled modifier is no hit: nothing changes, nothing is raised.
#pragma once

#include "Platform/Brakken/StatModifier.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Reflection/EventList.h"

namespace platform::brakken {

class DamageReceiver : public Behaviour {
    PLATFORM_OBJECT(DamageReceiver, Behaviour)
public:
    // Raised after every hit with its amount.
    EventList<float> onDamageTaken;

    // A hit described by `modifier`, dealt by `damager` (may be null).
    void ReceiveDamage(const StatModifier& modifier, SceneObject* damager);
    // A plain hit of `amount` taken from the stat "Health".
    void ReceiveDamage(float amount, SceneObject* damager);

    // The object that dealt the last hit (null before the first, or once it is destroyed).
    SceneObject* LastDamager() const { return lastDamager_.get(); }
    // Hits taken so far.
    int HitsTaken() const { return hitsTaken_; }

private:
    Ref<SceneObject> LastDamagerRef() const { return lastDamager_; }

    Ref<SceneObject> lastDamager_;
    int hitsTaken_ = 0;
};

}  // namespace platform::brakken
