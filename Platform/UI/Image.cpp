/*
 * Clamps the fill in the setter and again on enable, since reflection also exposes the raw field.
 */
#include "Platform/UI/Image.h"

#include <cmath>

#include "Platform/Core/Maths.h"

namespace platform {

void Image::SetFillAmount(float value) {
    if (std::isnan(value)) return;
    fillAmount_ = Clamp01(value);
}

void Image::OnEnable() {
    // No earlier fill is left to keep here, so NaN becomes 1 (full); 1.7 also becomes 1.
    fillAmount_ = std::isnan(fillAmount_) ? 1.0f : Clamp01(fillAmount_);
}

void Image::Reflect(TypeBuilder<Image>& b) {
    b.Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount_)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Method("SetFillAmount", &Image::SetFillAmount);
}

PLATFORM_REGISTER_TYPE(Image, "platform.Image")

}  // namespace platform
