/*
 * Adds two things to the base damager: a per-frame check that forgets struck creatures while the
 * collider is off, and a second modifier applied on exit.
 */
#include "Platform/Brakken/AttackTrigger.h"

#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Core/World.h"
#include "Platform/Physics/Collider.h"

namespace platform::brakken {

void AttackTrigger::Awake() {
    collider_ = GetComponent<Collider>();
}

void AttackTrigger::Update() {
    Collider* c = collider_.get();
    if (c && !c->isActiveAndEnabled()) ForgetStruck();
}

void AttackTrigger::OnTriggerExit(Collider* other) {
    // Exits neither read nor extend the struck list, so a creature that leaves twice is hit twice.
    if (!live_ || !EnemyStatExit.enabled) return;
    if (DamageReceiver* receiver = TargetOf(other)) receiver->ReceiveDamage(EnemyStatExit, sceneObject());
}

void AttackTrigger::Reflect(TypeBuilder<AttackTrigger>& b) {
    b.Field("EnemyStatExit", &AttackTrigger::EnemyStatExit);
}

PLATFORM_REGISTER_TYPE(AttackTrigger, "Brakken.AttackTrigger")

}  // namespace platform::brakken
