/*
 * Holds an amount as a range that is drawn from on reading and collapsed on writing. Two reads of
 * `Value` may differ, so a caller that needs one amount for several steps must read once and keep
 * it.
 */
#include "Platform/Brakken/StatModifier.h"

#include <cmath>

#include "Platform/Random/Random.h"

namespace platform::brakken {

float StatModifier::Value() const {
    return Random::Range(minValue, maxValue);
}

void StatModifier::SetValue(float amount) {
    if (std::isnan(amount)) return;
    // Writing 7 to a 5 to 10 range makes it 7 to 7, and the old range is lost.
    minValue = maxValue = amount;
}

void StatModifier::Reflect(TypeBuilder<StatModifier>& b) {
    SetEnumNames<StatOption>({{"None", 0}, {"AddValue", 1}, {"SetValue", 2}, {"SubtractValue", 3}});
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("statId", &StatModifier::statId)
        .Field("modify", &StatModifier::modify)
        .Field("minValue", &StatModifier::minValue)
        .Field("maxValue", &StatModifier::maxValue)
        .Field("enabled", &StatModifier::enabled)
        .Field("baseStatId", &StatModifier::baseStatId)
        .Field("useBaseStat", &StatModifier::useBaseStat)
        .Property("Value", &StatModifier::Value, &StatModifier::SetValue);
}

PLATFORM_REGISTER_TYPE(StatModifier, "Brakken.StatModifier")
PLATFORM_REGISTER_TYPE(StatOption, "Brakken.StatOption")

}  // namespace platform::brakken
