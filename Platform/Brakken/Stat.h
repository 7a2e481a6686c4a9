// `Stat`: one named stat of a creature ("Health", "Stamina"): a value kept between a minimum and a
// maximum, and a regeneration that raises the value over game time while it is switched on.
//
// Reflection (type "Brakken.Stat") offers, by member name: the float properties "Value",
// "MinValue", "MaxValue" (readable and writable), "RegenRate" (readable and writable) and
// "DefaultRegenRate" (read-only), the string property "Name", and the methods "SetValue(float)",
// "SetRegenRate(float)" and "SetRegeneration(bool)". There is deliberately no one-parameter
// method that sets the maximum: the maximum is written through the property "MaxValue".
//
// Rules:
//   - the value always lies within [minimum, maximum]; setting it, or moving either bound, clamps
//     it (when the minimum is above the maximum the maximum wins);
//   - `DefaultRegenRate` is the rate the stat was designed with: the rate before the first call
//     of `SetRegenRate`, and never changed afterwards;
//   - regeneration adds rate x seconds of game time, never beyond the maximum; a rate of 0 or
//     less, or the switch off, leaves the value alone.
// NaN is refused by every setter (the stat keeps what it had).
#pragma once

#include <string>

#include "Platform/Core/Component.h"

namespace platform::brakken {

class Stat {
    PLATFORM_RECORD(Stat)
public:
    Stat() = default;
    // A stat as a designer would set it up (`regenRate` is its designed, default rate).
    Stat(std::string name, float value, float minValue = 0.0f, float maxValue = 100.0f,
         float regenRate = 0.0f, bool regenerate = false);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    float Value() const { return value_; }
    void SetValue(float value);
    float MinValue() const { return minValue_; }
    void SetMinValue(float minValue);
    float MaxValue() const { return maxValue_; }
    // The setter behind the property "MaxValue".
    void SetMaximum(float maxValue);

    bool RegenerationOn() const { return regenerate_; }
    void SetRegeneration(bool on) { regenerate_ = on; }
    float RegenRate() const { return regenRate_; }
    void SetRegenRate(float rate);
    float DefaultRegenRate() const { return hasDefaultRegen_ ? defaultRegenRate_ : regenRate_; }

    // One regeneration step of `seconds` of game time.
    void Regenerate(float seconds);

private:
    void Clamp();

    // Designer data (reflected fields, in this order).
    std::string name_;
    float value_ = 100.0f;
    float minValue_ = 0.0f;
    float maxValue_ = 100.0f;
    bool regenerate_ = false;
    float regenRate_ = 0.0f;

    float defaultRegenRate_ = 0.0f;
    bool hasDefaultRegen_ = false;
};

}  // namespace platform::brakken
