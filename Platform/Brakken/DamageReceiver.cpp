/*
 * Applies a hit in a fixed order: record the damager and count, change the stat, then raise the
 * event, so listeners see the finished hit. A creature without `Stats`, or without the named stat,
 * still counts the hit and raises the event.
 */
#include "Platform/Brakken/DamageReceiver.h"

#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"

namespace platform::brakken {

void DamageReceiver::ReceiveDamage(const StatModifier& modifier, SceneObject* damager) {
    if (!modifier.enabled) return;
    // Read once, so the stat change and the event use the same amount even when the modifier draws
    // from a range.
    float amount = modifier.Value();
    lastDamager_ = damager;
    ++hitsTaken_;
    if (Stats* stats = GetComponent<Stats>()) {
        if (auto stat = stats->GetStat(modifier.statId)) {
            switch (modifier.modify) {
                case StatOption::AddValue:
                    stat->SetValue(stat->Value() + amount);
                    break;
                case StatOption::SetValue:
                    stat->SetValue(amount);
                    break;
                case StatOption::SubtractValue:
                    stat->SetValue(stat->Value() - amount);
                    break;
                case StatOption::None:
                    break;
            }
        }
    }
    onDamageTaken.Invoke(amount);
}

void DamageReceiver::ReceiveDamage(float amount, SceneObject* damager) {
    // Just the amount is set below; the stat and the operation come from the defaults of
    // `StatModifier`.
    StatModifier hit;
    hit.SetValue(amount);
    ReceiveDamage(hit, damager);
}

void DamageReceiver::Reflect(TypeBuilder<DamageReceiver>& b) {
    b.Field("onDamageTaken", &DamageReceiver::onDamageTaken)
        .Property("LastDamager", &DamageReceiver::LastDamagerRef)
        .Property("HitsTaken", &DamageReceiver::HitsTaken);
}

PLATFORM_REGISTER_TYPE(DamageReceiver, "Brakken.DamageReceiver")

}  // namespace platform::brakken
