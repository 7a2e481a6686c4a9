// On the player: when the player's attack starts (a designer-wired event), every enemy agent with
// a collider of its own object within `dodgeRange` metres of the player is warned of the incoming
// attack, once per such collider, with the player's transform as the attacker. Colliders on an
// agent's child objects do not count; whether trigger colliders do follows the physics setting.
#pragma once

#include "Platform/Core/World.h"

class BeastRigDodgeHandler : public platform::Behaviour {
    PLATFORM_OBJECT(BeastRigDodgeHandler, platform::Behaviour)
public:
    float dodgeRange = 6.0f;

    void OnAttackStart();
};
