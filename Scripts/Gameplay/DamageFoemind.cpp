/*
 * Carries damage and death from the creature side of one object over to the agent's side. Start
 * caches the two ends, and the handlers then run on demand from wired events. A hit flows from the
 * receiver's last damager into the agent, after which the agent's remaining health flows back into
 * the "Health" stat. Each end is checked before use.
 */
#include "Scripts/Gameplay/DamageFoemind.h"

#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Core/Maths.h"
#include "Platform/Physics/CapsuleCollider.h"

using namespace platform;
using platform::brakken::DamageReceiver;
using platform::foemind::Agent;
using platform::foemind::IDamageable;

void DamageFoemind::Start() {
    foemindComponent = GetComponent<Agent>();
    stats = GetComponent<brakken::Stats>();
}

void DamageFoemind::damageFoemind(float damage) {
    Agent* agent = foemindComponent.get();
    IDamageable* target = agent ? agent->sceneObject()->GetComponent<IDamageable>() : nullptr;
    DamageReceiver* receiver = GetComponent<DamageReceiver>();
    if (!target || !receiver) return;
    SceneObject* damager = receiver->LastDamager();
    // The hit goes in before the health is read below, so the stat is compared with what the agent
    // has left.
    target->Damage(TruncToInt(damage), damager ? damager->transform() : nullptr, 10, false);

    if (!stats || !agent) return;
    auto health = stats->GetStat("Health");
    foemind::Health* agentHealth = agent->GetHealth();
    if (!health || !agentHealth) return;
    const float h = static_cast<float>(agentHealth->currentHealth);
    // Only lowers the stat: with the agent at 43, a stat of 50 becomes 43 and a stat of 40 stays
    // 40.
    if (health->Value() > h) health->SetValue(h);
}

void DamageFoemind::killFoemind() {
    if (Agent* agent = foemindComponent.get()) {
        agent->Kill();
        agent->UpdateHealth(0, 0);
    }
    if (!stats) return;
    // Uses the stat's own minimum, which need not be 0, and runs even when there is no agent.
    if (auto health = stats->GetStat("Health")) health->SetValue(health->MinValue());
}

void DamageFoemind::changeTag() {
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    sceneObject()->SetTag("Untagged");
}

void DamageFoemind::Reflect(TypeBuilder<DamageFoemind>& b) {
    b.Field("foemindComponent", &DamageFoemind::foemindComponent)
        .Field("stats", &DamageFoemind::stats)
        .Method("damageFoemind", &DamageFoemind::damageFoemind)
        .Method("killFoemind", &DamageFoemind::killFoemind)
        .Method("changeTag", &DamageFoemind::changeTag);
}

PLATFORM_REGISTER_TYPE(DamageFoemind, "DamageFoemind")
