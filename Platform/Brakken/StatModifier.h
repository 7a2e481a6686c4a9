// `StatModifier` ("Brakken.StatModifier"): how one hit changes a stat of its target. A value
// record (copied on assignment), serialisable.
//
// The amount is a range: the property "Value" draws one amount between `minValue` and `maxValue`
// (both ends possible; one draw of the global random stream per read), and writing "Value" sets
// both ends to the written amount, fixing it.
//
// `modify` says what the amount does to the stat named `statId`; `baseStatId` and `useBaseStat`
// are carried for designers and are not used by the headless damage receiver.
#pragma once

#include <string>

#include "Platform/Core/Component.h"

namespace platform::brakken {

// Scene data may give it by name or by number.
enum class StatOption { None = 0, AddValue = 1, SetValue = 2, SubtractValue = 3 };

struct StatModifier {
    PLATFORM_RECORD(StatModifier)

    std::string statId = "Health";
    StatOption modify = StatOption::SubtractValue;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    bool enabled = true;
    std::string baseStatId;
    bool useBaseStat = false;

    float Value() const;
    void SetValue(float amount);
};

}  // namespace platform::brakken
