/*
 * Keeps one process-wide table of layer names and turns names into layer numbers and bit masks.
 * `Table` creates it on first use with the built-in names filled in, and `SetLayerName` changes
 * the free slots afterwards. Both `GetMask` forms and the conversion from a `Value` resolve names
 * through `NameToLayer`, so they share its matching.
 */
#include "Platform/Rendering/LayerMask.h"

#include <array>

namespace platform {
namespace {

struct LayerTable {
    std::array<std::string, LayerMask::kLayerCount> names;
    std::array<bool, LayerMask::kLayerCount> builtIn{};
    LayerTable() {
        // Marks the slot as built in, which makes `SetLayerName` refuse it; slots not fixed here
        // start with an empty name.
        auto fix = [this](int i, const char* n) {
            names[static_cast<size_t>(i)] = n;
            builtIn[static_cast<size_t>(i)] = true;
        };
        fix(0, "Default");
        fix(1, "TransparentFX");
        fix(2, "Ignore Raycast");
        fix(4, "Water");
        fix(5, "UI");
    }
};

LayerTable& Table() {
    static LayerTable table;
    return table;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Free slots hold empty names, so without this test "" would match the first of them.
    if (name.empty()) return -1;
    const LayerTable& t = Table();
    // Names are not kept unique; the lowest layer with the name wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (t.names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Table().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Unsigned, so that the shift into bit 31 is well defined. "Water" and "UI" give 16 | 32 = 48.
    unsigned mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return static_cast<int>(mask);
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    unsigned mask = 0;
    for (const std::string& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return false;
    LayerTable& t = Table();
    if (t.builtIn[static_cast<size_t>(layer)]) return false;
    t.names[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

// Unlike in `GetMask`, an unknown name fails the whole conversion and leaves `out` as it was. An
// empty list fits and gives 0.
bool ValueTraits<LayerMask>::From(const Value& v, LayerMask& out) {
    switch (v.kind()) {
        case Value::Kind::Int:
            out.value = v.AsInt();
            return true;
        case Value::Kind::String: {
            int l = LayerMask::NameToLayer(v.AsString());
            if (l < 0) return false;
            out.value = static_cast<int>(1u << l);
            return true;
        }
        case Value::Kind::List: {
            unsigned mask = 0;
            for (const Value& item : v.AsList()) {
                if (item.kind() != Value::Kind::String) return false;
                int l = LayerMask::NameToLayer(item.AsString());
                if (l < 0) return false;
                mask |= 1u << l;
            }
            out.value = static_cast<int>(mask);
            return true;
        }
        case Value::Kind::Record: {
            const BoxedValue& b = v.AsRecord();
            // There is one `TypeInfo` per type, so comparing pointers is an exact type test.
            if (b.type != TypeOf<LayerMask>() || !b.data) return false;
            out = *static_cast<const LayerMask*>(b.data.get());
            return true;
        }
        default:
            return false;
    }
}

// A mask travels as its int bits (scene data, JSON, member access), so it is typed as an int.
void LayerMask::Reflect(TypeBuilder<LayerMask>& b) {
    // Agrees with `To`, which sends a mask as an Int `Value`.
    b.info().kind = TypeKind::Int;
    b.Flags(kTypeValueType | kTypePrimitive | kTypeSerializable);
}

PLATFORM_REGISTER_TYPE(LayerMask, "platform.LayerMask")

}  // namespace platform
