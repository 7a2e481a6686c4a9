/*
 * Funnels each change of value, range or whole-number mode through `Set`, which constrains the
 * value, stores it and raises the event when asked to. The range setters store their new limit
 * first, because `Constrain` reads the fields.
 */
#include "Platform/UI/Slider.h"

#include <cmath>

#include "Platform/Core/Maths.h"

namespace platform {

float Slider::Constrain(float v) const {
    v = Clamp(v, minValue_, maxValue_);
    if (wholeNumbers_) v = static_cast<float>(RoundToInt(v));
    return v;
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    float constrained = Constrain(v);
    // The constrained value is compared, not the one asked for: at 1 in the range 0 to 1, setting
    // 5 gives 1 again and raises nothing.
    if (constrained == value_) return;
    value_ = constrained;
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v) || v == minValue_) return;
    minValue_ = v;
    Set(value_, false);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v) || v == maxValue_) return;
    maxValue_ = v;
    Set(value_, false);
}

void Slider::SetWholeNumbers(bool v) {
    if (v == wholeNumbers_) return;
    wholeNumbers_ = v;
    Set(value_, false);
}

void Slider::OnEnable() {
    // `Set` ignores NaN, so a NaN written straight into the field has to be replaced before it.
    if (std::isnan(value_)) value_ = minValue_;
    Set(value_, false);
}

void Slider::Reflect(TypeBuilder<Slider>& b) {
    b.Field("onValueChanged", &Slider::onValueChanged)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Method("SetValue", &Slider::SetValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

PLATFORM_REGISTER_TYPE(Slider, "platform.Slider")

}  // namespace platform
