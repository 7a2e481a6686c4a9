// `Slider`: a value between `minValue` and `maxValue`, optionally whole numbers only.
//
// Every set clamps the value to the range and, in whole-number mode, rounds it (halves to even);
// a NaN is ignored. `SetValue` raises `onValueChanged` with the new value only when the stored
// value really changes; `SetValueWithoutNotify` never raises. Changing the range or the
// whole-number mode re-clamps (and rounds) the value silently. Scene data that writes the fields
// directly is brought into range, silently, when the slider is enabled.
#pragma once

#include "Platform/Reflection/EventList.h"
#include "Platform/UI/Selectable.h"

namespace platform {

class Slider : public Selectable {
    PLATFORM_OBJECT(Slider, Selectable)
public:
    EventList<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }

    float minValue() const { return minValue_; }
    void SetMinValue(float v);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);

protected:
    void OnEnable() override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace platform
