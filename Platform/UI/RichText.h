// `RichText`: the newer UI text label kind (its text may carry markup; headless, the text is kept
// as given). Same interface as the legacy `Text`, but a type of its own.
#pragma once

#include <string>

#include "Platform/UI/Graphic.h"

namespace platform {

class RichText : public Graphic {
    PLATFORM_OBJECT(RichText, Graphic)
public:
    std::string text;
    float fontSize = 36.0f;

    void SetText(const std::string& value) { text = value; }
};

}  // namespace platform
