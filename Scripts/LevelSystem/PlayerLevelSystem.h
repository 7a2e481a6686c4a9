// The player's level and experience. Experience arrives through `AddXP`; each time it reaches the
// threshold the player levels up, the threshold grows by `xpGrowth` (single precision, rounded up,
// held at the int range), and the maxima and regeneration of the "Health" and "Stamina" stats are
// raised for the new level. A scene-local singleton: a second copy destroys its own object.
#pragma once

#include <map>
#include <string>

#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"
#include "Scripts/LevelSystem/StatMemberAccess.h"

class PlayerLevelSystem : public platform::Behaviour {
    PLATFORM_OBJECT(PlayerLevelSystem, platform::Behaviour)
public:
    // The level system of the running scene, or null (also once its object is destroyed).
    static PlayerLevelSystem* Instance() { return instance_.get(); }

    int level = 1;
    int maxLevel = 100;
    float xpGrowth = 1.25f;
    std::string healthStatName = "Health";
    std::string staminaStatName = "Stamina";
    float healthMaxPerLevel = 10.0f;
    float staminaMaxPerLevel = 5.0f;
    float healthRegenPerLevel = 0.25f;
    float staminaRegenPerLevel = 0.5f;
    bool forceRegenEnabled = true;
    bool refillOnLevelUp = true;
    platform::EventList<> onLevelUp;

    int Level() const { return level; }
    int CurrentXP() const { return currentXP; }
    int XPToNextLevel() const { return xpToNextLevel; }

    void AddXP(int amount);
    void ForceSetLevel(int newLevel, bool refill);

    // The stat operations by member name, with this component's own caches.
    const StatMemberAccess& statAccess() const { return access_; }

protected:
    void Awake() override;
    void Start() override;

private:
    void LevelUp();
    void ApplyLevelToStats(bool refill);

    static inline platform::Ref<PlayerLevelSystem> instance_;
    int currentXP = 0;
    int xpToNextLevel = 100;
    platform::Ref<platform::brakken::Stats> stats;
    StatMemberAccess access_;
};
