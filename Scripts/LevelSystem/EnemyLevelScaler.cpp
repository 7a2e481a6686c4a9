/*
 * Computes health and damage from a player level, applies a difficulty factor and hands the health
 * to the components on the same object. `Apply` does all of this and can be called again at any
 * time, since it starts from the base fields and not from its last result. `Start` calls it only
 * when `applyOnStart` is set; otherwise the scaled figures stay 0 until someone else does. Damage
 * is only stored, for readers of `ScaledDamage`.
 */
#include "Scripts/LevelSystem/EnemyLevelScaler.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Scripts/EnemySystem/EnemyHealth.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"
#include "Scripts/Shell/DifficultyManager.h"

using namespace platform;

void EnemyLevelScaler::Start() {
    if (!applyOnStart) return;
    PlayerLevelSystem* ls = PlayerLevelSystem::Instance();
    // Without a level system the enemy is scaled as for level 1, which adds no growth.
    Apply(ls ? ls->Level() : 1);
}

void EnemyLevelScaler::Apply(int playerLevel) {
    // Level 1 and anything below give k = 0, the plain base values. With the defaults, level 5
    // gives k = 4: health 100 + 15 * 4 = 160 and damage 10 + 1.5 * 4 = 16.
    int k = std::max(1, playerLevel) - 1;
    // Saturating arithmetic keeps a huge level from wrapping to a negative number, which would
    // slip under the cap.
    int health = std::min(maxHealthCap, SaturatingAdd(baseMaxHealth, SaturatingMul(healthPerLevel, k)));
    float damage = std::min(damageCap, baseDamage + damagePerLevel * static_cast<float>(k));
    // Stored before the difficulty step, so these figures stand when scaling is off, the manager
    // is absent or the difficulty is not one of the three.
    scaledMaxHealth_ = health;
    scaledDamage_ = damage;
    if (scaleWithDifficulty) {
        DifficultyManager* dm = DifficultyManager::Instance.get();
        if (!dm) {
            Log::Warning("[EnemyLevelScaler] No DifficultyManager; scaling without a difficulty factor.");
        } else {
            auto d = isAreanaEnemy ? dm->CurrentArenaDifficulty : dm->CurrentDifficulty;
            float m = 0.0f;
            bool known = true;
            switch (d) {
                case DifficultyManager::Difficulty::Hard:
                    m = hardMultiplier;
                    break;
                case DifficultyManager::Difficulty::Medium:
                    m = mediumMultiplier;
                    break;
                case DifficultyManager::Difficulty::Easy:
                    m = easyMultiplier;
                    break;
                default:
                    known = false;
            }
            if (known) {
                // The caps were applied before this factor. At level 2 on Hard, health 115 * 1.5 =
                // 172.5 becomes 172 and damage 11.5 * 1.5 = 17.25 becomes 17. Even a factor of 1
                // cuts damage 11.5 to 11.
                scaledMaxHealth_ = TruncToInt(static_cast<double>(m * static_cast<float>(health)));
                scaledDamage_ = static_cast<float>(TruncToInt(static_cast<double>(damage * m)));
            }
        }
    }
    // Either component may be absent; each gets the health independently of the other.
    if (EnemyHealth* eh = GetComponent<EnemyHealth>()) eh->SetMaxHealth(scaledMaxHealth_, true);
    if (brakken::Stats* s = GetComponent<brakken::Stats>()) {
        s->SetStatValue("Health", static_cast<float>(scaledMaxHealth_));
        access_.TryIncreaseStatMax(s, "Health", static_cast<float>(scaledMaxHealth_), true);
    }
}

void EnemyLevelScaler::Reflect(TypeBuilder<EnemyLevelScaler>& b) {
    b.Field("baseMaxHealth", &EnemyLevelScaler::baseMaxHealth)
        .Field("baseDamage", &EnemyLevelScaler::baseDamage)
        .Field("healthPerLevel", &EnemyLevelScaler::healthPerLevel)
        .Field("damagePerLevel", &EnemyLevelScaler::damagePerLevel)
        .Field("maxHealthCap", &EnemyLevelScaler::maxHealthCap)
        .Field("damageCap", &EnemyLevelScaler::damageCap)
        .Property("ScaledMaxHealth", &EnemyLevelScaler::ScaledMaxHealth)
        .Property("ScaledDamage", &EnemyLevelScaler::ScaledDamage)
        .Field("scaleWithDifficulty", &EnemyLevelScaler::scaleWithDifficulty)
        .Field("isAreanaEnemy", &EnemyLevelScaler::isAreanaEnemy)
        .Field("easyMultiplier", &EnemyLevelScaler::easyMultiplier)
        .Field("mediumMultiplier", &EnemyLevelScaler::mediumMultiplier)
        .Field("hardMultiplier", &EnemyLevelScaler::hardMultiplier)
        .Field("applyOnStart", &EnemyLevelScaler::applyOnStart)
        .Method("Apply", &EnemyLevelScaler::Apply);
}

PLATFORM_REGISTER_TYPE(EnemyLevelScaler, "EnemyLevelScaler")
