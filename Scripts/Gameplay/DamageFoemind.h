// On an enemy that carries both an enemy-AI agent and the creature controller's stats and damage
// receiver: carries the creature side's hits and death over to the agent. Designers wire
// `damageFoemind` to the damage receiver's damage-taken event, `killFoemind` to the creature's death
// and `changeTag` to whatever should make the body stop counting as a target.
//
// A hit is dealt to the agent truncated toward zero (7.9 deals 7, -0.5 deals 0) with the receiver's
// last damager as the attacker (none before the first hit), a ragdoll force of 10 and no critical
// hit; the creature's "Health" stat is then held at or below the agent's health, so the two agree.
// Without the agent's damage interface or the damage receiver a hit does nothing.
#pragma once

#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"
#include "Platform/Foemind/Agent.h"

class DamageFoemind : public platform::Behaviour {
    PLATFORM_OBJECT(DamageFoemind, platform::Behaviour)
public:
    // Both taken from the component's own object when it starts.
    platform::Ref<platform::foemind::Agent> foemindComponent;
    platform::Ref<platform::brakken::Stats> stats;

    void damageFoemind(float damage);
    void killFoemind();
    void changeTag();

protected:
    void Start() override;
};
