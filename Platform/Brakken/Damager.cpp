#include "Platform/Brakken/Damager.h"

#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Core/SceneObject.h"

namespace platform::brakken {

bool Damager::DoDamage(SceneObject* target) {
    return Hit(target, statModifier);
}

bool Damager::Hit(SceneObject* target, const StatModifier& modifier) {
    if (!target) return false;
    auto* receiver = target->GetComponentInParent<DamageReceiver>(true);
    if (!receiver) return false;
    receiver->ReceiveDamage(modifier, sceneObject());
    return true;
}

void Damager::Reflect(TypeBuilder<Damager>& b) {
    b.Field("statModifier", &Damager::statModifier);
}

PLATFORM_REGISTER_TYPE(Damager, "Brakken.Damager")

}  // namespace platform::brakken
