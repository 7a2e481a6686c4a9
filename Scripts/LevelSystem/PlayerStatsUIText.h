// HUD text: writes the player's health, stamina, experience and level into four labels every
// frame. References are resolved once, when the component wakes.
#pragma once

#include <memory>
#include <string>

#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"
#include "Platform/UI/Text.h"

class PlayerLevelSystem;

class PlayerStatsUIText : public platform::Behaviour {
    PLATFORM_OBJECT(PlayerStatsUIText, platform::Behaviour)
public:
    platform::Ref<platform::brakken::Stats> playerStats;
    platform::Ref<PlayerLevelSystem> levelSystem;
    std::string healthStat = "Health";
    std::string staminaStat = "Stamina";
    platform::Ref<platform::Text> healthText;
    platform::Ref<platform::Text> staminaText;
    platform::Ref<platform::Text> xpText;
    platform::Ref<platform::Text> levelText;

protected:
    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<platform::brakken::Stat> health;
    std::shared_ptr<platform::brakken::Stat> stamina;
};
