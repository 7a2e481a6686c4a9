// Registering a type under its name, and the enum value names that scene data may use. A type's
// .cpp registers it with one line, `PLATFORM_REGISTER_TYPE` (Reflected.h). Part of TypeBuilder.h.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "Platform/Core/Object.h"
#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Reflection/TypeOf.h"

namespace platform {

// Names of an enum's values (scene data may give enum fields by name). Call from a Reflect body.
template <class E>
requires std::is_enum_v<E>
void SetEnumNames(std::initializer_list<EnumValueInfo> values) {
    const_cast<TypeInfo*>(TypeOf<E>())->enumValues = values;
}

// Registers `T` under its full name (namespace first, dot-separated); components and records use
// the one-line macro of Reflected.h.
template <class T>
bool RegisterType(const char* fullName) {
    TypeInfo* info = const_cast<TypeInfo*>(TypeOf<T>());
    if constexpr (std::is_base_of_v<Object, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>) {
        info->createObject = [] { return static_cast<Object*>(new T()); };
    }
    TypeRegistry::Register(info, fullName);
    return true;
}

// What `PLATFORM_REGISTER_TYPE` runs: the registration, and for a component type the engine
// callbacks it overrides (`EngineCallbacks`, declared by `PLATFORM_OBJECT`).
template <class T>
bool RegisterReflected(const char* fullName) {
    RegisterType<T>(fullName);
    if constexpr (requires { T::EngineCallbacks(); })
        const_cast<TypeInfo*>(TypeOf<T>())->callbackMask = T::EngineCallbacks();
    return true;
}

}  // namespace platform
