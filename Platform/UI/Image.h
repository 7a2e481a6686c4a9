// `Image`: a UI picture, by sprite name, with a fill amount for bars (0 empty .. 1 full). Every set
// clamps the fill to 0..1; a NaN is ignored (the fill keeps its value). Scene data that writes the
// field directly is clamped when the image is enabled.
#pragma once

#include <string>

#include "Platform/UI/Graphic.h"

namespace platform {

class Image : public Graphic {
    PLATFORM_OBJECT(Image, Graphic)
public:
    std::string sprite;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float value);

protected:
    void OnEnable() override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace platform
