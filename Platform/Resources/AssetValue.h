// Value conversions for shared media assets (clips, mixers, materials, textures, meshes, shaders).
//
// Such an asset is held as `std::shared_ptr<T>` and crosses reflection as a boxed record (shared,
// not copied). Scene data may instead give the asset's name as a string: it is resolved through
// `T::Find(name)`; a name that finds nothing does not fit the field (the conversion fails and the
// caller reports it). An empty string or none clears the field.
//
// Each asset header specialises `ValueTraits<std::shared_ptr<T>>` from `NamedAssetTraits<T>`, so a
// component that reflects an asset field must include that asset's header.
#pragma once

#include <memory>

#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

template <class T>
struct NamedAssetTraits {
    static Value To(const std::shared_ptr<T>& p) {
        if (!p) return Value();
        return Value::Box(TypeOf<T>(), std::static_pointer_cast<void>(p));
    }
    static bool From(const Value& v, std::shared_ptr<T>& out) {
        switch (v.kind()) {
            case Value::Kind::None:
                out = nullptr;
                return true;
            case Value::Kind::String: {
                if (v.AsString().empty()) {
                    out = nullptr;
                    return true;
                }
                std::shared_ptr<T> found = T::Find(v.AsString());
                if (!found) return false;
                out = std::move(found);
                return true;
            }
            case Value::Kind::Record: {
                const BoxedValue& b = v.AsRecord();
                if (!b.type || !b.type->IsSubclassOf(TypeOf<T>())) return false;
                out = std::static_pointer_cast<T>(b.data);
                return true;
            }
            default:
                return false;
        }
    }
};

}  // namespace platform
