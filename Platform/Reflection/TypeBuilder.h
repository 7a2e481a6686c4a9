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
// and one registration line in its .cpp (`PLATFORM_REGISTER_TYPE`, Core/Component.h). Types without
// `Reflect` still get a `TypeInfo` (kind Other) so that fields of any type can be listed.
// Values cross the boundary through `ValueTraits<T>` (To/From `Value`).
#pragma once

#include <concepts>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Platform/Core/Ref.h"
#include "Platform/Reflection/TypeInfo.h"

namespace platform {

template <class T>
class TypeBuilder;

// Maps handles of a template tree to the handles of its copy while instantiating.
struct RefRemap {
    std::unordered_map<uint64_t, ObjectHandle> map;
    static uint64_t Key(ObjectHandle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }
    ObjectHandle Map(ObjectHandle h) const {
        auto it = map.find(Key(h));
        return it == map.end() ? h : it->second;
    }
};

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

template <class T>
TypeInfo& TypeStorage() {
    static TypeInfo info;
    return info;
}

template <class T>
void Build(TypeInfo& info);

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

// Conversions between C++ values and `Value`. `From` returns false when the value does not fit,
// leaving `out` unchanged.
template <class T>
struct ValueTraits;

template <class T>
concept HasValueTraits = requires(const T& t, const Value& v, T& out) {
    { ValueTraits<T>::To(t) } -> std::same_as<Value>;
    { ValueTraits<T>::From(v, out) } -> std::same_as<bool>;
};

template <>
struct ValueTraits<bool> {
    static Value To(bool b) { return Value(b); }
    static bool From(const Value& v, bool& out) {
        if (v.kind() != Value::Kind::Bool) return false;
        out = v.AsBool();
        return true;
    }
};
template <>
struct ValueTraits<int> {
    static Value To(int i) { return Value(i); }
    static bool From(const Value& v, int& out) {
        if (v.kind() != Value::Kind::Int) return false;
        out = v.AsInt();
        return true;
    }
};
template <>
struct ValueTraits<float> {
    static Value To(float f) { return Value(f); }
    static bool From(const Value& v, float& out) {
        if (!v.IsNumber()) return false;
        out = v.AsFloat();
        return true;
    }
};
template <>
struct ValueTraits<double> {
    static Value To(double d) { return Value(d); }
    static bool From(const Value& v, double& out) {
        if (!v.IsNumber()) return false;
        out = v.AsDouble();
        return true;
    }
};
template <>
struct ValueTraits<std::string> {
    static Value To(const std::string& s) { return Value(s); }
    static bool From(const Value& v, std::string& out) {
        if (v.kind() != Value::Kind::String) return false;
        out = v.AsString();
        return true;
    }
};
template <class E>
requires std::is_enum_v<E>
struct ValueTraits<E> {
    static Value To(E e) { return Value(static_cast<int>(e)); }
    static bool From(const Value& v, E& out) {
        if (v.kind() == Value::Kind::Int) {
            out = static_cast<E>(v.AsInt());
            return true;
        }
        if (v.kind() == Value::Kind::String) {
            if (auto* ev = TypeOf<E>()->FindEnumValue(v.AsString())) {
                out = static_cast<E>(ev->value);
                return true;
            }
        }
        return false;
    }
};
template <class U>
struct ValueTraits<Ref<U>> {
    static Value To(const Ref<U>& r) { return Value(r.get() ? r.handle() : ObjectHandle{}); }
    static bool From(const Value& v, Ref<U>& out) {
        if (v.kind() == Value::Kind::None) {
            out = nullptr;
            return true;
        }
        if (v.kind() != Value::Kind::Object) return false;
        Object* o = v.AsObject();
        if (!o) {
            out = nullptr;
            return true;
        }
        U* typed = dynamic_cast<U*>(o);
        if (!typed) return false;
        out = typed;
        return true;
    }
};
template <class U, class A>
requires HasValueTraits<U>
struct ValueTraits<std::vector<U, A>> {
    static Value To(const std::vector<U, A>& list) {
        std::vector<Value> items;
        items.reserve(list.size());
        for (const auto& e : list) items.push_back(ValueTraits<U>::To(e));
        return Value::MakeList(std::move(items));
    }
    static bool From(const Value& v, std::vector<U, A>& out) {
        if (v.kind() == Value::Kind::None) {
            out.clear();
            return true;
        }
        if (v.kind() != Value::Kind::List) return false;
        std::vector<U, A> result;
        result.reserve(v.AsList().size());
        for (const Value& item : v.AsList()) {
            U e{};
            if (!ValueTraits<U>::From(item, e)) return false;
            result.push_back(std::move(e));
        }
        out = std::move(result);
        return true;
    }
};
template <class T>
requires(ReflectedRecord<T>&& std::is_copy_constructible_v<T>) struct ValueTraits<T> {
    static Value To(const T& t) { return Value::Box(TypeOf<T>(), std::make_shared<T>(t)); }
    static bool From(const Value& v, T& out) {
        if (v.kind() != Value::Kind::Record) return false;
        const BoxedValue& b = v.AsRecord();
        if (!b.data || !b.type || !b.type->IsSubclassOf(TypeOf<T>())) return false;
        out = *static_cast<const T*>(b.data.get());
        return true;
    }
};
template <class T>
requires ReflectedRecord<T>
struct ValueTraits<std::shared_ptr<T>> {
    static Value To(const std::shared_ptr<T>& p) {
        if (!p) return Value();
        return Value::Box(TypeOf<T>(),
                          std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_const_t<T>>(p)));
    }
    static bool From(const Value& v, std::shared_ptr<T>& out) {
        if (v.kind() == Value::Kind::None) {
            out = nullptr;
            return true;
        }
        if (v.kind() != Value::Kind::Record) return false;
        const BoxedValue& b = v.AsRecord();
        if (!b.type || !b.type->IsSubclassOf(TypeOf<T>())) return false;
        out = std::static_pointer_cast<T>(b.data);
        return true;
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
        f.type = TypeOf<M>();
        f.isPublic = isPublic;
        if constexpr (HasValueTraits<M>) {
            f.get = [member](const void* obj) {
                return ValueTraits<M>::To(static_cast<const T*>(obj)->*member);
            };
            f.set = [member](void* obj, const Value& v) {
                return ValueTraits<M>::From(v, static_cast<T*>(obj)->*member);
            };
        }
        f.address = [member](void* obj) -> void* { return &(static_cast<T*>(obj)->*member); };
        f.direct = !detail::IsSharedPtr<M>::value;
        if constexpr (std::is_copy_assignable_v<M>) {
            f.copy = [member](void* dst, const void* src, const RefRemap& remap) {
                M& d = static_cast<T*>(dst)->*member;
                d = static_cast<const T*>(src)->*member;
                RemapRefs(d, remap);
            };
        }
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

namespace detail {

template <class T>
void Build(TypeInfo& info) {
    info.built = true;
    if constexpr (std::is_enum_v<T>) {
        info.kind = TypeKind::Enum;
        info.flags = kTypeValueType;
        info.enumBytes = static_cast<uint8_t>(sizeof(T));
        info.enumSigned = std::is_signed_v<std::underlying_type_t<T>>;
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
        if constexpr (!std::is_same_v<E, bool> && !IsSharedPtr<E>::value) {
            info.listSize = [](const void* list) { return static_cast<const T*>(list)->size(); };
            info.listElement = [](const void* list, size_t i) -> const void* {
                return static_cast<const T*>(list)->data() + i;
            };
            if constexpr (std::is_default_constructible_v<E>)
                info.listResize = [](void* list, size_t n) {
                    T& v = *static_cast<T*>(list);
                    v.clear();
                    v.resize(n);
                };
        }
    } else if constexpr (requires { typename T::EventListArgument; }) {
        info.kind = TypeKind::Other;
        info.element = TypeOf<typename T::EventListArgument>();
        info.name = info.fullName = "EventList";
        info.asEventList = [](void* p) -> EventListBase* { return static_cast<T*>(p); };
    } else if constexpr (HasReflect<T> || HasExternalReflect<T>) {
        info.kind = std::is_base_of_v<Object, T> ? TypeKind::Object : TypeKind::Record;
        if (info.name.empty()) info.name = info.fullName = typeid(T).name();
        if constexpr (HasSuper<T>) info.base = TypeOf<typename T::Super>();
        if constexpr (!std::is_base_of_v<Object, T>) {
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

// GLM types as records with fields x, y, z (and w): value types, serialisable.
template <>
struct ExternalReflect<glm::vec2> {
    static void Reflect(TypeBuilder<glm::vec2>& b);
};
template <>
struct ExternalReflect<glm::vec3> {
    static void Reflect(TypeBuilder<glm::vec3>& b);
};
template <>
struct ExternalReflect<glm::vec4> {
    static void Reflect(TypeBuilder<glm::vec4>& b);
};
template <>
struct ExternalReflect<glm::quat> {
    static void Reflect(TypeBuilder<glm::quat>& b);
};

// Names of an enum's values (scene data may give enum fields by name). Call from a Reflect body.
template <class E>
requires std::is_enum_v<E>
void SetEnumNames(std::initializer_list<EnumValueInfo> values) {
    const_cast<TypeInfo*>(TypeOf<E>())->enumValues = values;
}

// Registers `T` under its full name (namespace first, dot-separated); see Core/Component.h for
// the one-line macro that components and records use.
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

}  // namespace platform
