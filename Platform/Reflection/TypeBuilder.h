// `TypeOf<T>()` and `TypeBuilder<T>`: how a C++ type describes itself to the reflection registry.
//
// A type opts in with a static `Reflect(TypeBuilder<T>& b)` that lists its members in declaration
// order, one line each:
//
//     void SceneLoader::Reflect(TypeBuilder<SceneLoader>& b) {
//         b.StaticField("Instance", &SceneLoader::Instance)
//          .Field("splashDelaySeconds", &SceneLoader::splashDelaySeconds)
//          .PrivateField("isLoading", &SceneLoader::isLoading)
//          .Method("LoadGame", &SceneLoader::LoadGame);
//     }
//
// and one registration line in its .cpp (`PLATFORM_REGISTER_TYPE`, Reflected.h). Types without
// `Reflect` still get a `TypeInfo` (kind Other) so that fields of any type can be listed.
// Values cross the boundary through `ValueTraits<T>` (To/From `Value`).
//
// This header is the one a `Reflect` body includes; it brings every part of the reflection
// templates, one part per header: TypeTraits.h (what a type is), TypeOf.h (its TypeInfo),
// ValueTraits.h (values in and out), RefRemap.h (refs in copied trees), BuildType.h (filling a
// TypeInfo), GlmReflect.h (GLM types), Registration.h (registering by name), Reflected.h (macros).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Platform/Reflection/RefRemap.h"
#include "Platform/Reflection/Reflected.h"
#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Reflection/TypeOf.h"
#include "Platform/Reflection/TypeTraits.h"
#include "Platform/Reflection/ValueTraits.h"

namespace platform {

namespace detail {

// A data member's place in its object. A pointer to a data member is that byte offset in the C++
// ABI both of our compilers use (Itanium); the field accessors below are then made once per member
// type, not once per member, which keeps every `Reflect` body small to compile.
template <class T, class M>
std::ptrdiff_t MemberOffset(M T::*member) {
    static_assert(sizeof(member) == sizeof(std::ptrdiff_t), "a data member pointer is its offset");
    return std::bit_cast<std::ptrdiff_t>(member);
}

// The accessors of a field of type `M` at `offset` bytes into its object.
template <class M>
struct MemberAccess {
    static M& At(void* obj, std::ptrdiff_t offset) {
        return *reinterpret_cast<M*>(static_cast<char*>(obj) + offset);
    }
    static const M& At(const void* obj, std::ptrdiff_t offset) {
        return *reinterpret_cast<const M*>(static_cast<const char*>(obj) + offset);
    }
    static void Fill(FieldInfo& f, std::ptrdiff_t offset) {
        f.type = TypeOf<M>();
        if constexpr (HasValueTraits<M>) {
            f.get = [offset](const void* obj) { return ValueTraits<M>::To(At(obj, offset)); };
            f.set = [offset](void* obj, const Value& v) { return ValueTraits<M>::From(v, At(obj, offset)); };
        }
        f.address = [offset](void* obj) -> void* { return &At(obj, offset); };
        f.offset = offset;
        f.direct = !IsSharedPtr<M>::value;
        if constexpr (std::is_copy_assignable_v<M>) {
            f.copy = [offset](void* dst, const void* src, const RefRemap& remap) {
                M& d = At(dst, offset);
                d = At(src, offset);
                RemapRefs(d, remap);
            };
        }
    }
};

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    TypeBuilder& Flags(uint32_t flags) {
        info_.flags |= flags;
        return *this;
    }
    TypeBuilder& Serializable() { return Flags(kTypeSerializable); }
    // Components: at most one per object.
    TypeBuilder& Single() {
        info_.disallowMultiple = true;
        return *this;
    }
    // Components: `C` is added before this one when missing.
    template <class C>
    TypeBuilder& Requires() {
        info_.requiredComponents.push_back(TypeOf<C>());
        return *this;
    }

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member, bool isPublic = true) {
        FieldInfo f;
        f.name = std::move(name);
        f.isPublic = isPublic;
        detail::MemberAccess<M>::Fill(f, detail::MemberOffset(member));
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class M>
    TypeBuilder& PrivateField(std::string name, M T::*member) {
        return Field(std::move(name), member, false);
    }
    template <class M>
    TypeBuilder& StaticField(std::string name, M* ptr, bool isPublic = true) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = TypeOf<M>();
        f.isPublic = isPublic;
        f.isStatic = true;
        if constexpr (HasValueTraits<M>) {
            f.get = [ptr](const void*) { return ValueTraits<M>::To(*ptr); };
            f.set = [ptr](void*, const Value& v) { return ValueTraits<M>::From(v, *ptr); };
        }
        f.address = [ptr](void*) -> void* { return ptr; };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Getter `R (T::*)() const`; setter `void (T::*)(A)` or nullptr for read-only.
    template <class R, class S = std::nullptr_t>
    TypeBuilder& Property(std::string name, R (T::*getter)() const, S setter = nullptr,
                          bool isPublic = true) {
        using V = std::remove_cvref_t<R>;
        PropertyInfo p;
        p.name = std::move(name);
        p.type = TypeOf<V>();
        p.isPublic = isPublic;
        if constexpr (HasValueTraits<V>) {
            p.get = [getter](const void* obj) {
                return ValueTraits<V>::To((static_cast<const T*>(obj)->*getter)());
            };
            if constexpr (!std::is_same_v<S, std::nullptr_t>) {
                p.set = [setter](void* obj, const Value& v) {
                    V tmp{};
                    if (!ValueTraits<V>::From(v, tmp)) return false;
                    (static_cast<T*>(obj)->*setter)(tmp);
                    return true;
                };
            }
        }
        info_.properties.push_back(std::move(p));
        return *this;
    }
    template <class R, class S = std::nullptr_t>
    TypeBuilder& PrivateProperty(std::string name, R (T::*getter)() const, S setter = nullptr) {
        return Property(std::move(name), getter, setter, false);
    }
    // A static property: getter `R (*)()`, optional setter `void (*)(A)`.
    template <class R, class S = std::nullptr_t>
    TypeBuilder& StaticProperty(std::string name, R (*getter)(), S setter = nullptr) {
        using V = std::remove_cvref_t<R>;
        PropertyInfo p;
        p.name = std::move(name);
        p.type = TypeOf<V>();
        p.isStatic = true;
        p.get = [getter](const void*) { return ValueTraits<V>::To(getter()); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.set = [setter](void*, const Value& v) {
                V tmp{};
                if (!ValueTraits<V>::From(v, tmp)) return false;
                setter(tmp);
                return true;
            };
        }
        info_.properties.push_back(std::move(p));
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& Method(std::string name, R (T::*fn)(A...), bool isPublic = true) {
        return AddMethod<R, A...>(std::move(name), isPublic, false, [fn](void* obj, auto&&... a) -> R {
            return (static_cast<T*>(obj)->*fn)(a...);
        });
    }
    template <class R, class... A>
    TypeBuilder& Method(std::string name, R (T::*fn)(A...) const, bool isPublic = true) {
        return AddMethod<R, A...>(std::move(name), isPublic, false, [fn](void* obj, auto&&... a) -> R {
            return (static_cast<const T*>(obj)->*fn)(a...);
        });
    }
    template <class R, class... A>
    TypeBuilder& PrivateMethod(std::string name, R (T::*fn)(A...)) {
        return Method(std::move(name), fn, false);
    }
    template <class R, class... A>
    TypeBuilder& StaticMethod(std::string name, R (*fn)(A...), bool isPublic = true) {
        return AddMethod<R, A...>(std::move(name), isPublic, true,
                                  [fn](void*, auto&&... a) -> R { return fn(a...); });
    }

    TypeBuilder& EnumValue(std::string name, int value) {
        info_.enumValues.push_back({std::move(name), value});
        return *this;
    }

private:
    template <class R, class... A, class Call>
    TypeBuilder& AddMethod(std::string name, bool isPublic, bool isStatic, Call call) {
        MethodInfo m;
        m.name = std::move(name);
        m.parameters = {TypeOf<std::remove_cvref_t<A>>()...};
        m.returnType = TypeOf<std::remove_cvref_t<R>>();
        m.isPublic = isPublic;
        m.isStatic = isStatic;
        m.invoke = [call](void* obj, std::span<const Value> args, Value* result) -> bool {
            if (args.size() != sizeof...(A)) return false;
            return InvokeWith<R, std::remove_cvref_t<A>...>(call, obj, args, result,
                                                            std::index_sequence_for<A...>{});
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    template <class R, class... A, class Call, size_t... I>
    static bool InvokeWith(const Call& call, void* obj, std::span<const Value> args, Value* result,
                           std::index_sequence<I...>) {
        (void)args;
        std::tuple<A...> converted{};
        bool ok = true;
        ((ok = ok && ValueTraits<A>::From(args[I], std::get<I>(converted))), ...);
        if (!ok) return false;
        if constexpr (std::is_void_v<R>) {
            call(obj, std::get<I>(converted)...);
            if (result) *result = Value();
        } else {
            auto r = call(obj, std::get<I>(converted)...);
            if (result) {
                if constexpr (HasValueTraits<std::remove_cvref_t<R>>)
                    *result = ValueTraits<std::remove_cvref_t<R>>::To(r);
                else
                    *result = Value();
            }
        }
        return true;
    }

    TypeInfo& info_;
};

}  // namespace platform

// The rest of what a Reflect body needs.
#include "Platform/Reflection/BuildType.h"
#include "Platform/Reflection/GlmReflect.h"
#include "Platform/Reflection/Registration.h"
