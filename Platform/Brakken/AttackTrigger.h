// `AttackTrigger` ("Brakken.AttackTrigger"): a damager volume on an attacking limb. A target that
// enters it is hit with `statModifier`; one that leaves it gets `EnemyStatExit` (both through the
// target's damage receiver).
#pragma once

#include "Platform/Brakken/Damager.h"

namespace platform::brakken {

class AttackTrigger : public Damager {
    PLATFORM_OBJECT(AttackTrigger, Damager)
public:
    // Off by default: leaving the volume changes nothing unless a designer turns it on.
    StatModifier EnemyStatExit;

    AttackTrigger() { EnemyStatExit.enabled = false; }

    bool TargetEntered(SceneObject* target) { return DoDamage(target); }
    bool TargetExited(SceneObject* target) { return Hit(target, EnemyStatExit); }
};

}  // namespace platform::brakken
