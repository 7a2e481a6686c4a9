// `Agent` ("Foemind.Agent"): the enemy-AI package's central component of one AI character. Its
// `Health` and `Combat` companions are added with it.
//
// Headless behaviour, once a frame (Update, scaled delta):
//   - a living agent whose `Health::currentHealth` is 0 or less dies (`Kill`);
//   - a living agent that does not chase (`sightRange` 0, the default) and whose movement is not
//     stopped walks straight along its forward direction at `moveSpeed` metres per second of game
//     time (0, the default: it stands).
//
// Chasing (`sightRange` above 0): the agent's target is the first active object tagged
// `targetTag`, looked up again only once the one it had is gone or inactive, and then at most once
// a second. While the target is within `sightRange` (measured along the ground, X and Z), the agent
// turns to face it, and:
//   - farther than `reach`, walks to it along the navigation mesh through the `NavMeshAgent` on
//     its own object, unless its movement is stopped (without a navigation agent it only turns);
//   - within `reach`, stands and attacks: at once, then every `attackInterval` seconds of game time
//     while the target stays in reach, its animator (on the same object) plays `attackState` from
//     the start, and the clip's events do the rest (they switch the hit boxes). Without an animator
//     or that state the attack is only counted.
// A chasing agent's navigation agent stands still once the target is out of sight, while its
// movement is stopped and from its death on; an agent that does not chase leaves its navigation
// agent to other code (until it dies).
//
// Death (`Kill`, a killing hit, or the health check) happens once: the agent stops, its current
// health becomes 0, and `onDeath` is raised; every later death path does nothing.
#pragma once

#include <string>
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
    float sightRange = 0.0f;  // metres; 0: never chases
    float reach = 1.5f;       // metres
    float attackInterval = 2.0f;
    std::string attackState = "Attack";
    std::string targetTag = "Player";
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

    // Whether the target was in sight at the last frame, and attacks started so far.
    bool IsChasing() const { return chasing_; }
    int AttacksStarted() const { return attacks_; }

protected:
    void Update() override;

private:
    void Chase();
    Transform* FindTarget(double now);
    void StandStill();
    void StartAttack();
    Ref<Transform> LastAttackerRef() const { return lastAttacker_; }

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

    Ref<SceneObject> target_;
    double nextTargetSearch_ = -1.0e300;
    double lastAttack_ = -1.0e300;
    bool chasing_ = false;
    int attacks_ = 0;
};

}  // namespace platform::foemind
