// `Agent` ("Foemind.Agent"): the enemy-AI package's central component of one AI character. Its
// `Health` and `Combat` companions are added with it.
//
// Headless behaviour, once a frame (Update, scaled delta):
//   - a living agent whose `Health::currentHealth` is 0 or less dies (`Kill`);
//   - a living agent whose movement is not stopped walks straight along its forward direction at
//     `moveSpeed` metres per second of game time (0, the default: it stands).
//
// Death (`Kill`, a killing hit, or the health check) happens once: the agent stops, its current
// health becomes 0, and `onDeath` is raised; every later death path does nothing.
#pragma once

#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Transform.h"
#include "Platform/Foemind/Combat.h"
#include "Platform/Foemind/Health.h"
#include "Platform/Foemind/IDamageable.h"
#include "Platform/Reflection/EventList.h"

namespace platform::foemind {

class Agent : public Behaviour, public IDamageable {
    PLATFORM_OBJECT(Agent, Behaviour)
public:
    float moveSpeed = 0.0f;
    EventList<> onDeath;

    // Every agent of the current world, inactive ones included, in query order.
    static std::vector<Agent*> FindAll(bool includeInactive = true);

    // The companions on the same object (null if removed).
    Health* GetHealth() const;
    Combat* GetCombat() const;

    void Kill();
    bool IsDead() const { return dead_; }
    // Sets the maximum (starting) and current health; the current value is held at the maximum.
    void UpdateHealth(int maxHealth, int currentHealth);
    void StopMovement() { stopped_ = true; }
    void ResumeMovement() { stopped_ = false; }
    bool IsMovementStopped() const { return stopped_; }
    // Passes the notice to the combat component.
    void NotifyIncomingAttack(Transform* attacker);

    // IDamageable: lowers the current health; a hit that leaves 0 or less kills.
    void Damage(int amount, Transform* attacker, int ragdollForce, bool critical) override;
    Transform* LastAttacker() const { return lastAttacker_.get(); }
    int LastDamage() const { return lastDamage_; }
    int LastRagdollForce() const { return lastRagdollForce_; }
    bool LastHitCritical() const { return lastCritical_; }

protected:
    void Update() override;

private:
    // The damage interface as a script or event calls it: the attacker as a reference.
    void DamageFromRef(int amount, Ref<Transform> attacker, int ragdollForce, bool critical) {
        Damage(amount, attacker.get(), ragdollForce, critical);
    }

    bool dead_ = false;
    bool stopped_ = false;
    Ref<Transform> lastAttacker_;
    int lastDamage_ = 0;
    int lastRagdollForce_ = 0;
    bool lastCritical_ = false;
};

}  // namespace platform::foemind
