/*
 * Turns experience into levels and levels into stat bonuses. AddXP spends experience through
 * LevelUp, and LevelUp and ForceSetLevel both end in ApplyLevelToStats, which works out the whole
 * bonus from the level instead of adding a step. Awake has to find the stats before Start applies
 * the starting level.
 */
#include "Scripts/LevelSystem/PlayerLevelSystem.h"

#include <cmath>

#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"

using namespace platform;
using platform::brakken::Stats;

void PlayerLevelSystem::Awake() {
    // A duplicate leaves before fetching its stats, so a later ApplyLevelToStats on it finds none
    // and changes nothing.
    if (instance_ && instance_ != this) {
        world()->Destroy(sceneObject());
        return;
    }
    instance_ = this;
    stats = GetComponent<Stats>();
    if (!stats) Log::Warning("[PlayerLevelSystem] No Brakken Stats found on Player.");
}

void PlayerLevelSystem::Start() {
    ApplyLevelToStats(false);
}

void PlayerLevelSystem::AddXP(int amount) {
    if (amount < 1 || level >= maxLevel) return;
    currentXP = SaturatingAdd(currentXP, amount);
    // One grant can pay for several levels: 250 points at threshold 100 leave 150, the threshold
    // grows to 125, and the second level leaves 25.
    while (currentXP >= xpToNextLevel) {
        currentXP -= xpToNextLevel;
        LevelUp();
        // Without this stop at the cap, LevelUp would keep raising the threshold and firing the
        // event with the level unchanged. The remainder stays in currentXP.
        if (level >= maxLevel) break;
    }
}

void PlayerLevelSystem::LevelUp() {
    if (level < maxLevel) level = level + 1;
    float grown = static_cast<float>(xpToNextLevel) * xpGrowth;
    int next = CeilToInt(static_cast<double>(grown));
    // The floor keeps every level costing at least one point, even with a growth factor of zero or
    // less.
    xpToNextLevel = next < 1 ? 1 : next;
    ApplyLevelToStats(refillOnLevelUp);
    // Listeners run after the level, threshold and stats are up to date, so they can read the new
    // values.
    onLevelUp.Invoke();
    Log::Info("[PlayerLevelSystem] Level UP -> {0}", level);
}

// Leaves experience and threshold alone and does not fire onLevelUp.
void PlayerLevelSystem::ForceSetLevel(int newLevel, bool refill) {
    level = newLevel < 1 ? 1 : std::min(newLevel, maxLevel);
    ApplyLevelToStats(refill);
}

void PlayerLevelSystem::ApplyLevelToStats(bool refill) {
    Stats* s = stats.get();
    if (!s) return;
    float k = static_cast<float>(std::max(0, level - 1));
    // At level 5 with 10 per level this gives 10 x 4 x 1.2 = 48. The regeneration bonuses below
    // carry no such factor.
    float healthBonus = (healthMaxPerLevel * k) * 1.2f;
    float staminaBonus = (staminaMaxPerLevel * k) * 1.2f;
    access_.TryIncreaseStatMax(s, healthStatName, healthBonus, refill);
    access_.TryIncreaseStatMax(s, staminaStatName, staminaBonus, refill);
    access_.TrySetStatRegenRate(s, healthStatName, healthRegenPerLevel * k, forceRegenEnabled);
    access_.TrySetStatRegenRate(s, staminaStatName, staminaRegenPerLevel * k, forceRegenEnabled);
}

void PlayerLevelSystem::Reflect(TypeBuilder<PlayerLevelSystem>& b) {
    b.StaticProperty(
         "Instance", +[] { return instance_; })
        .Field("level", &PlayerLevelSystem::level)
        .Field("maxLevel", &PlayerLevelSystem::maxLevel)
        .PrivateField("currentXP", &PlayerLevelSystem::currentXP)
        .PrivateField("xpToNextLevel", &PlayerLevelSystem::xpToNextLevel)
        .Field("xpGrowth", &PlayerLevelSystem::xpGrowth)
        .Field("healthStatName", &PlayerLevelSystem::healthStatName)
        .Field("staminaStatName", &PlayerLevelSystem::staminaStatName)
        .Field("healthMaxPerLevel", &PlayerLevelSystem::healthMaxPerLevel)
        .Field("staminaMaxPerLevel", &PlayerLevelSystem::staminaMaxPerLevel)
        .Field("healthRegenPerLevel", &PlayerLevelSystem::healthRegenPerLevel)
        .Field("staminaRegenPerLevel", &PlayerLevelSystem::staminaRegenPerLevel)
        .Field("forceRegenEnabled", &PlayerLevelSystem::forceRegenEnabled)
        .Field("refillOnLevelUp", &PlayerLevelSystem::refillOnLevelUp)
        .Field("onLevelUp", &PlayerLevelSystem::onLevelUp)
        .PrivateField("stats", &PlayerLevelSystem::stats)
        .Property("Level", &PlayerLevelSystem::Level)
        .Property("CurrentXP", &PlayerLevelSystem::CurrentXP)
        .Property("XPToNextLevel", &PlayerLevelSystem::XPToNextLevel)
        .Method("AddXP", &PlayerLevelSystem::AddXP)
        .Method("ForceSetLevel", &PlayerLevelSystem::ForceSetLevel);
}

PLATFORM_REGISTER_TYPE(PlayerLevelSystem, "PlayerLevelSystem")
