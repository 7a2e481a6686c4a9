/*
 * Keeps a bounded number that can refill over time. The constructor and the setters for the value
 * and its bounds store their input and then go through `Clamp`, while `Regenerate` does its own
 * check against the maximum. The reflected fields name the members themselves; the properties go
 * through the setters.
 */
#include "Platform/Brakken/Stat.h"

#include <cmath>

namespace platform::brakken {

Stat::Stat(std::string name, float value, float minValue, float maxValue, float regenRate, bool regenerate)
    : name_(std::move(name)),
      value_(value),
      minValue_(minValue),
      maxValue_(maxValue),
      regenerate_(regenerate),
      regenRate_(regenRate) {
    Clamp();
}

void Stat::Clamp() {
    // The order decides crossed bounds: with value 5, minimum 10 and maximum 3, the value goes to
    // 10 and then to 3.
    if (value_ < minValue_) value_ = minValue_;
    if (value_ > maxValue_) value_ = maxValue_;
}

void Stat::SetValue(float value) {
    // NaN fails both comparisons in `Clamp`, so it would stay as the value if let through.
    if (std::isnan(value)) return;
    value_ = value;
    Clamp();
}

void Stat::SetMinValue(float minValue) {
    if (std::isnan(minValue)) return;
    minValue_ = minValue;
    Clamp();
}

void Stat::SetMaximum(float maxValue) {
    if (std::isnan(maxValue)) return;
    maxValue_ = maxValue;
    Clamp();
}

void Stat::SetRegenRate(float rate) {
    if (std::isnan(rate)) return;
    // The first call saves the designed rate: from 2, setting 5 and then 0 still leaves 2 as the
    // default.
    if (!hasDefaultRegen_) {
        defaultRegenRate_ = regenRate_;
        hasDefaultRegen_ = true;
    }
    regenRate_ = rate;
}

void Stat::Regenerate(float seconds) {
    // `!(seconds > 0.0f)` also turns away NaN, which `seconds <= 0.0f` would let pass.
    if (!regenerate_ || regenRate_ <= 0.0f || !(seconds > 0.0f) || value_ >= maxValue_) return;
    value_ += regenRate_ * seconds;
    if (value_ > maxValue_) value_ = maxValue_;
}

void Stat::Reflect(TypeBuilder<Stat>& b) {
    b.Serializable()
        .Field("name", &Stat::name_)
        .Field("value", &Stat::value_)
        .Field("minValue", &Stat::minValue_)
        .Field("maxValue", &Stat::maxValue_)
        .Field("regenerate", &Stat::regenerate_)
        .Field("regenRate", &Stat::regenRate_)
        .Property("Name", &Stat::Name)
        .Property("Value", &Stat::Value, &Stat::SetValue)
        .Property("MinValue", &Stat::MinValue, &Stat::SetMinValue)
        .Property("MaxValue", &Stat::MaxValue, &Stat::SetMaximum)
        .Property("RegenRate", &Stat::RegenRate, &Stat::SetRegenRate)
        .Property("DefaultRegenRate", &Stat::DefaultRegenRate)
        .Method("SetValue", &Stat::SetValue)
        .Method("SetRegenRate", &Stat::SetRegenRate)
        .Method("SetRegeneration", &Stat::SetRegeneration);
}

PLATFORM_REGISTER_TYPE(Stat, "Brakken.Stat")

}  // namespace platform::brakken
