// `AttackTrigger` ("Brakken.AttackTrigger"): a damager volume on an attacking limb. A target that
// enters it is hit with `statModifier`; one that leaves it gets `EnemyStatExit` (both through the
// target's damage receiver).
//
// In play it is live from the start and strikes whatever creature its collider (the first one on
// its own object) touches while that collider is on, each creature once per switch-on: the record
// of creatures struck is cleared in every frame in which the collider is off. An animation that
// switches the collider on for each strike (the enemies' hit boxes) thus lands one hit per strike.
// Leaving the volume applies `EnemyStatExit` under the same rules of whom it may strike.
#pragma once

#include "Platform/Brakken/Damager.h"

namespace platform::brakken {

class AttackTrigger : public Damager {
    PLATFORM_OBJECT(AttackTrigger, Damager)
public:
    // Off by default: leaving the volume changes nothing unless a designer turns it on.
    StatModifier EnemyStatExit;

    AttackTrigger() {
        EnemyStatExit.enabled = false;
        live_ = true;
    }

    bool TargetEntered(SceneObject* target) { return DoDamage(target); }
    bool TargetExited(SceneObject* target) { return Hit(target, EnemyStatExit); }

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerExit(Collider* other) override;

private:
    Ref<Collider> collider_;
};

}  // namespace platform::brakken
