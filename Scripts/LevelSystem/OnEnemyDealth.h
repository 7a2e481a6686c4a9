// On an enemy: when the designer-wired death event calls `OnDeath`, grants the player experience
// (25 + 2 x (level - 1) with the defaults), strips the enemy's tag list, clears it from the
// lock-on targets and destroys the enemy object 10 s of game time later.
#pragma once

#include "Platform/Brakken/Tags.h"
#include "Platform/Core/World.h"

class OnEnemyDealth : public platform::Behaviour {
    PLATFORM_OBJECT(OnEnemyDealth, platform::Behaviour)
public:
    platform::Ref<platform::brakken::Tags> tags;
    int xpReward = 25;
    bool scaleXpWithPlayerLevel = true;
    int extraXpPerLevel = 2;
    bool destroyOnDeath = true;  // shown to designers; the enemy is always destroyed

    void OnDeath();

private:
    void GiveXP();
};
