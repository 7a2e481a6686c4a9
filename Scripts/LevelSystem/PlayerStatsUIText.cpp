/*
 * Shows the player's stats and level on the HUD. Awake fills in references left unset and looks up
 * the two stats by name, and Update only reads what was found. A missing stat, label or level
 * system leaves its text as it was.
 */
#include "Scripts/LevelSystem/PlayerStatsUIText.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"

using namespace platform;

namespace {
void ShowStat(const std::shared_ptr<brakken::Stat>& stat, Text* label) {
    if (!stat || !label) return;
    label->SetText(Format("{0} / {1}", RoundToInt(stat->Value()), RoundToInt(stat->MaxValue())));
}
}  // namespace

void PlayerStatsUIText::Awake() {
    if (!playerStats) playerStats = world()->FindFirstObjectByType<brakken::Stats>();
    // The instance is set in the level system's own Awake, so this fallback needs that one to have
    // run first.
    if (!levelSystem) levelSystem = PlayerLevelSystem::Instance();
    // Update reads these kept stats, so assigning another playerStats later does not change the
    // numbers shown.
    if (brakken::Stats* s = playerStats.get()) {
        health = s->GetStat(healthStat);
        stamina = s->GetStat(staminaStat);
    }
}

void PlayerStatsUIText::Update() {
    ShowStat(health, healthText.get());
    ShowStat(stamina, staminaText.get());
    if (PlayerLevelSystem* ls = levelSystem.get()) {
        if (Text* t = xpText.get()) t->SetText(Format("{0} / {1}", ls->CurrentXP(), ls->XPToNextLevel()));
        if (Text* t = levelText.get()) t->SetText("Level: " + std::to_string(ls->Level()));
    }
}

void PlayerStatsUIText::Reflect(TypeBuilder<PlayerStatsUIText>& b) {
    b.Field("playerStats", &PlayerStatsUIText::playerStats)
        .Field("levelSystem", &PlayerStatsUIText::levelSystem)
        .Field("healthStat", &PlayerStatsUIText::healthStat)
        .Field("staminaStat", &PlayerStatsUIText::staminaStat)
        .Field("healthText", &PlayerStatsUIText::healthText)
        .Field("staminaText", &PlayerStatsUIText::staminaText)
        .Field("xpText", &PlayerStatsUIText::xpText)
        .Field("levelText", &PlayerStatsUIText::levelText);
}

PLATFORM_REGISTER_TYPE(PlayerStatsUIText, "PlayerStatsUIText")
