/*
 * Pays the player for a kill and clears the enemy away. The reward is worked out from the level
 * the player has before the grant, so a level-up caused by this kill does not raise it.
 */
#include "Scripts/LevelSystem/OnEnemyDealth.h"

#include "Platform/Brakken/LockOn.h"
#include "Platform/Core/Maths.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"

using namespace platform;

void OnEnemyDealth::GiveXP() {
    PlayerLevelSystem* ls = PlayerLevelSystem::Instance();
    if (!ls) return;
    int amount = std::max(0, xpReward);
    // A reward of 25 with 2 extra per level pays 25 + 2 x 3 = 31 at level 4. Saturating steps hold
    // huge settings at the int limit instead of wrapping.
    if (scaleXpWithPlayerLevel)
        amount =
            SaturatingAdd(amount, SaturatingMul(std::max(0, extraXpPerLevel), std::max(1, ls->Level()) - 1));
    if (amount >= 1) ls->AddXP(amount);
}

void OnEnemyDealth::OnDeath() {
    GiveXP();
    if (tags) world()->Destroy(tags.get());
    if (brakken::LockOn* lockOn = brakken::LockOn::Instance.get()) {
        lockOn->ResetLockOn();
        lockOn->RemoveTarget(sceneObject());
    }
    world()->Destroy(sceneObject(), 10.0f);
}

void OnEnemyDealth::Reflect(TypeBuilder<OnEnemyDealth>& b) {
    b.Field("tags", &OnEnemyDealth::tags)
        .Field("xpReward", &OnEnemyDealth::xpReward)
        .Field("scaleXpWithPlayerLevel", &OnEnemyDealth::scaleXpWithPlayerLevel)
        .Field("extraXpPerLevel", &OnEnemyDealth::extraXpPerLevel)
        .Field("destroyOnDeath", &OnEnemyDealth::destroyOnDeath)
        .Method("OnDeath", &OnEnemyDealth::OnDeath);
}

PLATFORM_REGISTER_TYPE(OnEnemyDealth, "OnEnemyDealth")
