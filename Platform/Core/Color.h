// `Color`: a linear RGBA colour, each channel a float (0..1 for ordinary colours; nothing clamps).
// A plain value record shared by UI graphics, materials and lights. `Color{}` is transparent black.
#pragma once

#include "Platform/Reflection/Reflected.h"

namespace platform {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend bool operator==(const Color&, const Color&) = default;

    PLATFORM_RECORD(Color)
};

}  // namespace platform
