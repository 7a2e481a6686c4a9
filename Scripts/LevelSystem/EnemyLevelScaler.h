// Gives an enemy a maximum health (and a damage figure) that grow with the player's level and the
// chosen difficulty; results are cut towards zero. The scaled health goes into the enemy's
// `EnemyHealth` and its creature "Health" stat. Without a `DifficultyManager` it warns and scales
// without a difficulty factor.
#pragma once

#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"
#include "Scripts/LevelSystem/StatMemberAccess.h"

class EnemyLevelScaler : public platform::Behaviour {
    PLATFORM_OBJECT(EnemyLevelScaler, platform::Behaviour)
public:
    int baseMaxHealth = 100;
    float baseDamage = 10.0f;
    int healthPerLevel = 15;
    float damagePerLevel = 1.5f;
    int maxHealthCap = 999999;
    float damageCap = 999999.0f;
    bool scaleWithDifficulty = true;
    bool isAreanaEnemy = false;
    float easyMultiplier = 1.0f;
    float mediumMultiplier = 1.2f;
    float hardMultiplier = 1.5f;
    bool applyOnStart = false;

    int ScaledMaxHealth() const { return scaledMaxHealth_; }
    float ScaledDamage() const { return scaledDamage_; }

    void Apply(int playerLevel);
    // The stat operations by member name, with this component's own caches.
    const StatMemberAccess& statAccess() const { return access_; }

protected:
    void Start() override;

private:
    int scaledMaxHealth_ = 0;
    float scaledDamage_ = 0.0f;
    StatMemberAccess access_;
};
