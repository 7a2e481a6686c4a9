/*
 * Holds the enemy's health and copies it outward to the AI and stats components after each change
 * made here, while `Update` watches the AI's health for a death. The ways to die meet in
 * `RaiseDied`, whose `dead` flag lets the event through once. `Awake` has to run first, as it
 * finds both components; either may be absent and is then skipped.
 */
#include "Scripts/EnemySystem/EnemyHealth.h"

#include "Platform/Core/Maths.h"

using namespace platform;

void EnemyHealth::Awake() {
    foemindHealth = GetComponent<foemind::Health>();
    stats = GetComponent<brakken::Stats>();
    currentHealth = std::max(1, maxHealth);
    ApplyToIntegrations(true);
}

void EnemyHealth::ApplyToIntegrations(bool healToFull) {
    if (brakken::Stats* s = stats.get())
        if (auto pinned = s->PinnedStat()) pinned->SetValue(static_cast<float>(currentHealth));
    if (foemind::Health* h = foemindHealth.get()) {
        if (healToFull) h->startingHealth = currentHealth;
        h->currentHealth = currentHealth;
    }
}

void EnemyHealth::RaiseDied() {
    if (dead) return;
    // Set before the event goes out, so a handler that kills or disables this enemy again raises
    // nothing more.
    dead = true;
    Died.Raise(this);
}

void EnemyHealth::Update() {
    if (!dead && foemindHealth && foemindHealth->currentHealth <= 0) RaiseDied();
}

void EnemyHealth::TakeDamage(int amount) {
    if (amount < 1 || dead) return;
    currentHealth = SaturatingAdd(currentHealth, -amount);
    if (currentHealth > 0) {
        ApplyToIntegrations(false);
        return;
    }
    currentHealth = 0;
    ApplyToIntegrations(false);
    RaiseDied();
}

void EnemyHealth::Die() {
    RaiseDied();
}

void EnemyHealth::OnDisable() {
    RaiseDied();
}

void EnemyHealth::SetMaxHealth(int value, bool healToFull) {
    maxHealth = std::max(1, value);
    // Without healing, current health only drops to fit: 80 becomes 50 under a new maximum of 50,
    // while 30 stays 30.
    currentHealth = healToFull ? maxHealth : std::clamp(currentHealth, 0, maxHealth);
    ApplyToIntegrations(healToFull);
}

void EnemyHealth::Reflect(TypeBuilder<EnemyHealth>& b) {
    b.Field("maxHealth", &EnemyHealth::maxHealth)
        .PrivateField("currentHealth", &EnemyHealth::currentHealth)
        .PrivateField("dead", &EnemyHealth::dead)
        .PrivateField("stats", &EnemyHealth::stats)
        .PrivateField("foemindHealth", &EnemyHealth::foemindHealth)
        .Property("MaxHealth", &EnemyHealth::MaxHealth)
        .Property("CurrentHealth", &EnemyHealth::CurrentHealth)
        .Property("IsDead", &EnemyHealth::IsDead)
        .Method("SetMaxHealth", &EnemyHealth::SetMaxHealth)
        .Method("TakeDamage", &EnemyHealth::TakeDamage)
        .Method("Die", &EnemyHealth::Die);
}

PLATFORM_REGISTER_TYPE(EnemyHealth, "EnemyHealth")
