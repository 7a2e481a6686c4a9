#include "Platform/Foemind/Agent.h"

#include "Platform/Core/Maths.h"
#include "Platform/Core/World.h"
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
    dead_ = true;
    stopped_ = true;
    if (Health* h = GetHealth(); h && h->currentHealth > 0) h->currentHealth = 0;
    onDeath.Invoke();
}

void Agent::UpdateHealth(int maxHealth, int currentHealth) {
    Health* h = GetHealth();
    if (!h) return;
    h->startingHealth = maxHealth;
    h->currentHealth = currentHealth > maxHealth ? maxHealth : currentHealth;
}

void Agent::NotifyIncomingAttack(Transform* attacker) {
    if (Combat* c = GetCombat()) c->NotifyIncomingAttack(attacker);
}

void Agent::Damage(int amount, Transform* attacker, int ragdollForce, bool critical) {
    if (dead_ || amount <= 0) return;
    lastAttacker_ = attacker;
    lastDamage_ = amount;
    lastRagdollForce_ = ragdollForce;
    lastCritical_ = critical;
    Health* h = GetHealth();
    if (!h) return;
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
    if (stopped_ || !(moveSpeed > 0.0f)) return;
    float dt = Time::deltaTime();
    if (!(dt > 0.0f)) return;
    transform()->Translate(transform()->forward() * (moveSpeed * dt));
}

void Agent::Reflect(TypeBuilder<Agent>& b) {
    b.Requires<Health>()
        .Requires<Combat>()
        .Field("moveSpeed", &Agent::moveSpeed)
        .Field("onDeath", &Agent::onDeath)
        .Property("IsDead", &Agent::IsDead)
        .Method("Damage", &Agent::DamageFromRef)
        .Method("Kill", &Agent::Kill)
        .Method("StopMovement", &Agent::StopMovement)
        .Method("ResumeMovement", &Agent::ResumeMovement);
}

PLATFORM_REGISTER_TYPE(Agent, "Foemind.Agent")

}  // namespace platform::foemind
