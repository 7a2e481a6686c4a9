// What the reflection templates ask of a C++ type: is it a list, a ref, a shared pointer; does it
// describe itself (`Reflect`), or does an `ExternalReflect` describe it (types we do not own).
// Part of TypeBuilder.h, which a `Reflect` body includes.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Core/Ref.h"

namespace platform {

template <class T>
class TypeBuilder;

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {
    using Element = U;
};
template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using Target = U;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {
    using Element = U;
};

template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};
template <class T>
concept HasSuper = requires {
    typename T::Super;
};

}  // namespace detail

// Reflection of types we do not own (GLM vectors); specialise with a static Reflect.
template <class T>
struct ExternalReflect;

template <class T>
concept HasExternalReflect = requires(TypeBuilder<T>& b) {
    ExternalReflect<T>::Reflect(b);
};

template <class T>
concept ReflectedRecord = (detail::HasReflect<T> || HasExternalReflect<T>)&&!std::is_base_of_v<Object, T>;

}  // namespace platform
