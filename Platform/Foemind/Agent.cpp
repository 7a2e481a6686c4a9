/*
 * Drives one AI character: each `Update` checks for death, then either hands over to `Chase` or
 * walks straight ahead. `Chase` picks a target, turns to it, and steers the navigation agent or
 * starts an attack. Every death runs through `Kill`, where `dead_` latches and shuts off later
 * updates and hits. `stopped_` holds the caller's wish, while `chasing_` is worked out anew and
 * reveals the frame in which a target is lost.
 */
#include "Platform/Foemind/Agent.h"

#include "Platform/Animation/Animator.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Navigation/NavMeshAgent.h"
#include "Platform/Time/Time.h"

namespace platform::foemind {

std::vector<Agent*> Agent::FindAll(bool includeInactive) {
    World* w = World::Current();
    return w ? w->FindObjectsByType<Agent>(includeInactive) : std::vector<Agent*>{};
}

Health* Agent::GetHealth() const {
    return GetComponent<Health>();
}
Combat* Agent::GetCombat() const {
    return GetComponent<Combat>();
}

void Agent::Kill() {
    if (dead_) return;
    // Set before `onDeath` is raised, so a listener that calls `Kill` or `Damage` again returns at
    // once.
    dead_ = true;
    stopped_ = true;
    chasing_ = false;
    StandStill();
    if (Health* h = GetHealth(); h && h->currentHealth > 0) h->currentHealth = 0;
    onDeath.Invoke();
}

void Agent::UpdateHealth(int maxHealth, int currentHealth) {
    Health* h = GetHealth();
    if (!h) return;
    h->startingHealth = maxHealth;
    // 120 with a maximum of 100 is stored as 100. There is no lower limit: 0 or less is kept, and
    // the next `Update` turns it into a death.
    h->currentHealth = currentHealth > maxHealth ? maxHealth : currentHealth;
}

void Agent::NotifyIncomingAttack(Transform* attacker) {
    if (Combat* c = GetCombat()) c->NotifyIncomingAttack(attacker);
}

void Agent::Damage(int amount, Transform* attacker, int ragdollForce, bool critical) {
    if (dead_ || amount <= 0) return;
    // Recorded before health changes, so `onDeath` listeners can read the details of the killing
    // hit.
    lastAttacker_ = attacker;
    lastDamage_ = amount;
    lastRagdollForce_ = ragdollForce;
    lastCritical_ = critical;
    Health* h = GetHealth();
    if (!h) return;
    // `amount` is positive here, so negating it cannot overflow. A hit of 50 on 30 gives -20,
    // which is raised to 0 before `Kill`.
    h->currentHealth = SaturatingAdd(h->currentHealth, -amount);
    if (h->currentHealth <= 0) {
        h->currentHealth = 0;
        Kill();
    }
}

void Agent::Update() {
    if (dead_) return;
    if (Health* h = GetHealth(); h && h->currentHealth <= 0) {
        Kill();
        return;
    }
    if (sightRange > 0.0f) {
        Chase();
        return;
    }
    // Sight was switched off during a chase: halt the navigation agent once, then leave it alone.
    if (chasing_) {
        chasing_ = false;
        StandStill();
    }
    if (stopped_ || !(moveSpeed > 0.0f)) return;
    float dt = Time::deltaTime();
    if (!(dt > 0.0f)) return;
    transform()->Translate(transform()->forward() * (moveSpeed * dt));
}

Transform* Agent::FindTarget(double now) {
    if (SceneObject* o = target_.get(); o && o->activeInHierarchy()) return o->transform();
    if (now < nextTargetSearch_) return nullptr;
    // Set before the search, so a failed one waits too: after a miss at 5.0 the next lookup is at
    // 6.0.
    nextTargetSearch_ = now + 1.0;
    SceneObject* o = world()->FindWithTag(targetTag);
    target_ = o;
    return o ? o->transform() : nullptr;
}

void Agent::StandStill() {
    if (auto* nav = GetComponent<NavMeshAgent>()) nav->SetIsStopped(true);
}

void Agent::StartAttack() {
    ++attacks_;
    Animator* animator = GetComponent<Animator>();
    if (animator && animator->HasState(0, attackState)) animator->Play(attackState);
}

void Agent::Chase() {
    const double now = world()->time().time;
    Transform* target = FindTarget(now);
    Vector3 to = target ? target->position() - transform()->position() : Vector3(0, 0, 0);
    // Drops the height: a target 4 metres away and 3 metres up counts as 4, not 5.
    to.y = 0;
    const float d = glm::length(to);
    const bool wasChasing = chasing_;
    chasing_ = target && d <= sightRange;
    if (!chasing_) {
        if (wasChasing) StandStill();
        return;
    }
    // Nearly on the same spot there is no usable direction, and dividing by `d` could give NaN.
    if (d > 1e-4f) {
        const Vector3 facing = to / d;
        // Leaves the rotation alone when it is within about a quarter of a degree.
        if (glm::dot(transform()->forward(), facing) < 0.99999f)
            transform()->SetRotation(LookRotation(facing));
    }
    if (d > reach) {
        auto* nav = GetComponent<NavMeshAgent>();
        if (!nav) return;
        // Passed on each frame, so `ResumeMovement` takes effect at the next chase step.
        nav->SetIsStopped(stopped_);
        if (!stopped_) nav->SetDestination(target->position());
        return;
    }
    StandStill();
    // The time survives leaving reach: after an attack at 10.0 with interval 2, a target back at
    // 11.0 is attacked at 12.0.
    if (now - lastAttack_ >= attackInterval) {
        lastAttack_ = now;
        StartAttack();
    }
}

void Agent::Reflect(TypeBuilder<Agent>& b) {
    b.Requires<Health>()
        .Requires<Combat>()
        .Field("moveSpeed", &Agent::moveSpeed)
        .Field("sightRange", &Agent::sightRange)
        .Field("reach", &Agent::reach)
        .Field("attackInterval", &Agent::attackInterval)
        .Field("attackState", &Agent::attackState)
        .Field("targetTag", &Agent::targetTag)
        .Field("onDeath", &Agent::onDeath)
        .Property("IsDead", &Agent::IsDead)
        .Property("IsMovementStopped", &Agent::IsMovementStopped)
        .Property("IsChasing", &Agent::IsChasing)
        .Property("AttacksStarted", &Agent::AttacksStarted)
        .Property("LastAttacker", &Agent::LastAttackerRef)
        .Property("LastDamage", &Agent::LastDamage)
        .Method("Damage", &Agent::DamageFromRef)
        .Method("Kill", &Agent::Kill)
        .Method("StopMovement", &Agent::StopMovement)
        .Method("ResumeMovement", &Agent::ResumeMovement);
}

PLATFORM_REGISTER_TYPE(Agent, "Foemind.Agent")

}  // namespace platform::foemind
