/*
 * Gathers the colliders in a sphere around this object and passes its own transform to the agent
 * found beside each of them.
 */
#include "Scripts/Gameplay/BeastRigDodgeHandler.h"

#include "Platform/Core/Log.h"
#include "Platform/Foemind/Agent.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Physics.h"

using namespace platform;
using platform::foemind::Agent;

void BeastRigDodgeHandler::OnAttackStart() {
    // The hits are held as Ref and resolved again on each turn, so a collider destroyed while an
    // earlier agent reacted is skipped instead of being read through a stale pointer.
    std::vector<Ref<Collider>> hits;
    for (Collider* c : Physics::OverlapSphere(transform()->position(), dodgeRange)) hits.emplace_back(c);
    for (const Ref<Collider>& hit : hits) {
        Collider* c = hit.get();
        if (!c) continue;
        Agent* agent = c->sceneObject()->GetComponent<Agent>();
        if (!agent) continue;
        Log::Info("Notifying Foemind of incoming attack: {0}", agent->sceneObject()->name());
        // An agent without a combat component has nobody to warn.
        agent->NotifyIncomingAttack(transform());
    }
}

void BeastRigDodgeHandler::Reflect(TypeBuilder<BeastRigDodgeHandler>& b) {
    b.Field("dodgeRange", &BeastRigDodgeHandler::dodgeRange)
        .Method("OnAttackStart", &BeastRigDodgeHandler::OnAttackStart);
}

PLATFORM_REGISTER_TYPE(BeastRigDodgeHandler, "BeastRigDodgeHandler")
