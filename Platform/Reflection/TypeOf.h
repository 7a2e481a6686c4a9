// `TypeOf<T>()`: the one `TypeInfo` of a C++ type, built on first use from its `Reflect` (or its
// `ExternalReflect`), kept for the life of the process. Built-in kinds come from `BuiltinType`.
// Part of TypeBuilder.h, which a `Reflect` body includes.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Reflection/TypeTraits.h"

namespace platform {

namespace detail {

template <class T>
TypeInfo& TypeStorage() {
    static TypeInfo info;
    return info;
}

template <class T>
void Build(TypeInfo& info);

}  // namespace detail

template <class T>
const TypeInfo* TypeOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, void>)
        return BuiltinType(TypeKind::Void);
    else if constexpr (std::is_same_v<U, bool>)
        return BuiltinType(TypeKind::Bool);
    else if constexpr (std::is_same_v<U, int>)
        return BuiltinType(TypeKind::Int);
    else if constexpr (std::is_same_v<U, float>)
        return BuiltinType(TypeKind::Float);
    else if constexpr (std::is_same_v<U, double>)
        return BuiltinType(TypeKind::Double);
    else if constexpr (std::is_same_v<U, std::string>)
        return BuiltinType(TypeKind::String);
    else if constexpr (detail::IsSharedPtr<U>::value)
        return TypeOf<typename detail::IsSharedPtr<U>::Element>();
    else {
        TypeInfo& info = detail::TypeStorage<U>();
        if (!info.built) detail::Build<U>(info);
        return &info;
    }
}

}  // namespace platform
