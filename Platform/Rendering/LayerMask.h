// Layers and layer masks. An object is on one of 32 layers; a mask holds one bit per layer.
//
// The layer table is process-wide. Built in: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2,
// "Water" 4, "UI" 5. The game names the free slots (3 and 6..31) with `SetLayerName`; built-in
// slots cannot be renamed. Lookups match names exactly; an unknown name gives -1 (and adds no bit
// to `GetMask`).
//
// `LayerMask` is the mask type of designer fields: it converts to and from int and is reflected as
// an int (scene data gives the bits); a `Value` holding a layer name or a list of names also fits.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"

namespace platform {

struct LayerMask {
    int value = 0;

    LayerMask() = default;
    LayerMask(int bits) : value(bits) {}
    operator int() const { return value; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;

    static constexpr int kLayerCount = 32;

    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    // Names a free slot (an empty name frees it again); false for a built-in or out-of-range slot.
    static bool SetLayerName(int layer, std::string name);
    // Whether `layer` is in `mask` (false outside 0..31).
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(mask) >> layer & 1u);
    }

    PLATFORM_RECORD(LayerMask)
};

template <>
struct ValueTraits<LayerMask> {
    static Value To(const LayerMask& m) { return Value(m.value); }
    static bool From(const Value& v, LayerMask& out);
};

}  // namespace platform
