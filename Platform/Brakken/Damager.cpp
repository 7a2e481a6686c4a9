/*
 * Turns collider touches into hits on damage receivers. `Strike` requires a live attack, asks
 * `TargetOf` whether the touched creature qualifies, and skips receivers in `struck_`, the list
 * `BeginAttack` empties. `Hit`, which `DoDamage` uses, goes straight to the receiver with neither
 * those checks nor an entry in `struck_`.
 */
#include "Platform/Brakken/Damager.h"

#include <algorithm>

#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Physics/Collider.h"

namespace platform::brakken {

bool Damager::DoDamage(SceneObject* target) {
    return Hit(target, statModifier);
}

bool Damager::Hit(SceneObject* target, const StatModifier& modifier) {
    if (!target) return false;
    auto* receiver = target->GetComponentInParent<DamageReceiver>(true);
    if (!receiver) return false;
    receiver->ReceiveDamage(modifier, sceneObject());
    // True means a receiver was found, even if it ignored a disabled modifier.
    return true;
}

void Damager::BeginAttack() {
    live_ = true;
    struck_.clear();
}

DamageReceiver* Damager::TargetOf(Collider* other) const {
    if (!other || !other->sceneObject()) return nullptr;
    auto* receiver = other->sceneObject()->GetComponentInParent<DamageReceiver>(true);
    if (!receiver || !receiver->isActiveAndEnabled() || receiver->isDestroying()) return nullptr;
    if (!targetTag.empty() && !receiver->sceneObject()->CompareTag(targetTag)) return nullptr;
    // With no receiver above the damager this compares against null, so nothing is excluded.
    if (receiver == sceneObject()->GetComponentInParent<DamageReceiver>(true)) return nullptr;
    return receiver;
}

void Damager::Strike(Collider* other) {
    if (!live_) return;
    DamageReceiver* receiver = TargetOf(other);
    if (!receiver) return;
    if (std::find(struck_.begin(), struck_.end(), receiver) != struck_.end()) return;
    // Listed before the damage is dealt, so a nested touch caused by a damage listener cannot hit
    // again. One enter and ten stay calls make one hit.
    struck_.emplace_back(receiver);
    receiver->ReceiveDamage(statModifier, sceneObject());
}

void Damager::Reflect(TypeBuilder<Damager>& b) {
    b.Field("statModifier", &Damager::statModifier)
        .Field("targetTag", &Damager::targetTag)
        .Property("IsLive", &Damager::IsLive)
        .Property("HitsThisAttack", &Damager::HitsThisAttack)
        .Property("MinAmount", &Damager::MinAmount)
        .Property("MaxAmount", &Damager::MaxAmount)
        .Method("BeginAttack", &Damager::BeginAttack)
        .Method("EndAttack", &Damager::EndAttack);
}

PLATFORM_REGISTER_TYPE(Damager, "Brakken.Damager")

}  // namespace platform::brakken
