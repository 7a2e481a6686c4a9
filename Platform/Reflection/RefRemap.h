// `RefRemap` and `RemapRefs`: while a template tree is copied, refs inside the copied members are
// pointed at the copies of their targets. Part of TypeBuilder.h.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Platform/Core/Object.h"
#include "Platform/Core/Ref.h"
#include "Platform/Reflection/TypeTraits.h"

namespace platform {

// Maps handles of a template tree to the handles of its copy while instantiating.
struct RefRemap {
    std::unordered_map<uint64_t, ObjectHandle> map;
    static uint64_t Key(ObjectHandle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }
    ObjectHandle Map(ObjectHandle h) const {
        auto it = map.find(Key(h));
        return it == map.end() ? h : it->second;
    }
};

// Points refs inside a copied member at the copies of their targets.
template <class T>
void RemapRefs(T& value, const RefRemap& remap) {
    if constexpr (detail::IsRef<T>::value) {
        using U = typename detail::IsRef<T>::Target;
        ObjectHandle mapped = remap.Map(value.handle());
        if (!(mapped == value.handle())) value = ResolveAs<U>(mapped);
    } else if constexpr (detail::IsVector<T>::value) {
        for (auto&& e : value) RemapRefs(e, remap);  // auto&&: vector<bool> yields proxies
    } else if constexpr (requires { value.RemapTargets(remap); }) {
        value.RemapTargets(remap);
    }
}

}  // namespace platform
