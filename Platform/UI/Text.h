// `Text`: the legacy UI text label. `RichText` is the newer label kind with the same interface;
// the two are separate types (a lookup for one never finds the other).
#pragma once

#include <string>

#include "Platform/UI/Graphic.h"

namespace platform {

class Text : public Graphic {
    PLATFORM_OBJECT(Text, Graphic)
public:
    std::string text;
    int fontSize = 14;

    void SetText(const std::string& value) { text = value; }
};

}  // namespace platform
