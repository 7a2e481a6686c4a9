// How `TypeOf<T>()` fills a type's `TypeInfo` the first time it is asked: its kind and flags from
// the C++ type, then its members from its `Reflect` through a `TypeBuilder`. Part of TypeBuilder.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Reflection/TypeOf.h"
#include "Platform/Reflection/TypeTraits.h"

namespace platform {

namespace detail {

// Takes the first branch whose test T meets, at compile time, so the order of the tests matters.
// Element and base types are requested through TypeOf, which may build them in turn.
template <class T>
void Build(TypeInfo& info) {
    // Set before any nested TypeOf request, so a type that leads back to itself is already marked
    // when it is asked for again. Until the outer call ends its info is only partly filled.
    info.built = true;
    if constexpr (std::is_enum_v<T>) {
        info.kind = TypeKind::Enum;
        info.flags = kTypeValueType;
        info.enumBytes = static_cast<uint8_t>(sizeof(T));
        info.enumSigned = std::is_signed_v<std::underlying_type_t<T>>;
        // A name already present is kept; the typeid spelling is a fallback and differs between
        // compilers.
        if (info.name.empty()) info.name = info.fullName = typeid(T).name();
        if constexpr (HasExternalReflect<T>) {
            TypeBuilder<T> b(info);
            ExternalReflect<T>::Reflect(b);
        }
    } else if constexpr (IsRef<T>::value) {
        info.kind = TypeKind::Ref;
        info.element = TypeOf<typename IsRef<T>::Target>();
        info.name = info.fullName = "Ref<" + std::string(typeid(typename IsRef<T>::Target).name()) + ">";
    } else if constexpr (IsVector<T>::value) {
        info.kind = TypeKind::List;
        info.flags = kTypeEnumerable;
        info.element = TypeOf<typename IsVector<T>::Element>();
        info.name = info.fullName = "List";
        using E = typename IsVector<T>::Element;
        // std::vector<bool> packs its bits and cannot give out element addresses, so it gets no
        // list hooks. Lists of shared pointers get none either.
        if constexpr (!std::is_same_v<E, bool> && !IsSharedPtr<E>::value) {
            info.listSize = [](const void* list) { return static_cast<const T*>(list)->size(); };
            info.listElement = [](const void* list, size_t i) -> const void* {
                return static_cast<const T*>(list)->data() + i;
            };
            if constexpr (std::is_default_constructible_v<E>)
                info.listResize = [](void* list, size_t n) {
                    // Clearing first makes every element new: resizing a list of 5 straight to 3
                    // would keep the first three old values.
                    T& v = *static_cast<T*>(list);
                    v.clear();
                    v.resize(n);
                };
        }
    } else if constexpr (requires { typename T::EventListArgument; }) {
        info.kind = TypeKind::Other;
        info.element = TypeOf<typename T::EventListArgument>();
        info.name = info.fullName = "EventList";
        // p must be the address of the T itself; the cast to T comes first so that the conversion
        // to the base can adjust the pointer.
        info.asEventList = [](void* p) -> EventListBase* { return static_cast<T*>(p); };
    } else if constexpr (HasReflect<T> || HasExternalReflect<T>) {
        info.kind = std::is_base_of_v<Object, T> ? TypeKind::Object : TypeKind::Record;
        if (info.name.empty()) info.name = info.fullName = typeid(T).name();
        if constexpr (HasSuper<T>) info.base = TypeOf<typename T::Super>();
        if constexpr (!std::is_base_of_v<Object, T>) {
            // The shared pointer still destroys the object as a T after the cast to void. A type
            // without a default constructor gets no createRecord.
            if constexpr (std::is_default_constructible_v<T>)
                info.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
            if constexpr (std::is_copy_constructible_v<T>)
                info.cloneRecord = [](const void* src) {
                    return std::static_pointer_cast<void>(std::make_shared<T>(*static_cast<const T*>(src)));
                };
        }
        TypeBuilder<T> b(info);
        if constexpr (HasReflect<T>)
            T::Reflect(b);
        else
            ExternalReflect<T>::Reflect(b);
        if constexpr (requires(std::string_view n) {
                          { T::Find(n) } -> std::convertible_to<std::shared_ptr<T>>;
                      }) {
            // Read after Reflect has run, so that a flag set through the builder is seen.
            if (info.flags & kTypeNamedAsset)
                info.findNamedAsset = [](std::string_view n) {
                    return std::static_pointer_cast<void>(std::shared_ptr<T>(T::Find(n)));
                };
        }
    } else {
        info.kind = TypeKind::Other;
        info.name = info.fullName = typeid(T).name();
    }
}

}  // namespace detail

}  // namespace platform
