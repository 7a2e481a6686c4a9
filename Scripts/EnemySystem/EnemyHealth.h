// The health record of one enemy: an integer maximum and current health mirrored into the enemy
// AI's health component and the creature stats' pinned stat, and `Died`, raised exactly once per
// enemy — by the AI's health reaching 0 (checked each frame), `TakeDamage` emptying it, `Die`, or
// the component being disabled (object deactivated, destroyed or unloaded).
#pragma once

#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"
#include "Platform/Foemind/Health.h"
#include "Platform/Reflection/Callback.h"

class EnemyHealth : public platform::Behaviour {
    PLATFORM_OBJECT(EnemyHealth, platform::Behaviour)
public:
    platform::Callback<EnemyHealth*> Died;
    int maxHealth = 100;

    int MaxHealth() const { return maxHealth; }
    int CurrentHealth() const { return currentHealth; }
    bool IsDead() const { return dead; }

    void SetMaxHealth(int value, bool healToFull);
    void TakeDamage(int amount);
    void Die();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void ApplyToIntegrations(bool healToFull);
    void RaiseDied();

    int currentHealth = 0;
    bool dead = false;
    platform::Ref<platform::brakken::Stats> stats;
    platform::Ref<platform::foemind::Health> foemindHealth;
};
