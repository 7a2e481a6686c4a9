// `ValueTraits<T>`: how a C++ value crosses into a `Value` and back (numbers, strings, enums by value
// or name, refs, lists, records held by value or shared pointer). Part of TypeBuilder.h.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Core/Ref.h"
#include "Platform/Reflection/TypeOf.h"
#include "Platform/Reflection/Value.h"

namespace platform {

// Conversions between C++ values and `Value`. `From` returns false when the value does not fit,
// leaving `out` unchanged.
template <class T>
struct ValueTraits;

// The primary template is only declared, so a type that no specialisation matches fails this test
// instead of breaking the build. A vector passes just when its element type does.
template <class T>
concept HasValueTraits = requires(const T& t, const Value& v, T& out) {
    { ValueTraits<T>::To(t) } -> std::same_as<Value>;
    { ValueTraits<T>::From(v, out) } -> std::same_as<bool>;
};

template <>
struct ValueTraits<bool> {
    static Value To(bool b) { return Value(b); }
    // Strict: an Int of 1 is refused, not read as true.
    static bool From(const Value& v, bool& out) {
        if (v.kind() != Value::Kind::Bool) return false;
        out = v.AsBool();
        return true;
    }
};
template <>
struct ValueTraits<int> {
    static Value To(int i) { return Value(i); }
    // No narrowing: a Double of 2.0 is refused, while the float and double versions below do take
    // an Int.
    static bool From(const Value& v, int& out) {
        if (v.kind() != Value::Kind::Int) return false;
        out = v.AsInt();
        return true;
    }
};
template <>
struct ValueTraits<float> {
    static Value To(float f) { return Value(f); }
    // An Int of 3 gives 3.0f; a Double is narrowed to float precision.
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
    // An Int is cast as it stands; a String must match a name in the enum's `TypeInfo`, which
    // `TypeOf` builds on first use. An unknown name falls through to false.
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
    // A ref whose `get()` is null goes out as an empty handle, still of kind Object rather than
    // None.
    static Value To(const Ref<U>& r) { return Value(r.get() ? r.handle() : ObjectHandle{}); }
    static bool From(const Value& v, Ref<U>& out) {
        if (v.kind() == Value::Kind::None) {
            out = nullptr;
            return true;
        }
        if (v.kind() != Value::Kind::Object) return false;
        Object* o = v.AsObject();
        // A handle that resolves to nothing counts as null and succeeds; only a live object that
        // is not a U is refused, below.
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
        // Filled apart from `out`, so a bad item halfway leaves the caller's list as it was: for
        // [1, "x"] into ints, 1 is converted, "x" fails and `result` is dropped.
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
    // The box owns a fresh copy, so later changes to `t` do not show in it.
    static Value To(const T& t) { return Value::Box(TypeOf<T>(), std::make_shared<T>(t)); }
    static bool From(const Value& v, T& out) {
        if (v.kind() != Value::Kind::Record) return false;
        const BoxedValue& b = v.AsRecord();
        // Both members of the box must be set before the copy; a box whose type derives from T is
        // accepted too.
        if (!b.data || !b.type || !b.type->IsSubclassOf(TypeOf<T>())) return false;
        out = *static_cast<const T*>(b.data.get());
        return true;
    }
};
template <class T>
requires ReflectedRecord<T>
struct ValueTraits<std::shared_ptr<T>> {
    static Value To(const std::shared_ptr<T>& p) {
        // Null goes out as None, which `From` turns back into null.
        if (!p) return Value();
        // The box shares ownership of the record instead of copying it. Its pointer is to
        // non-const void, so any constness of T has to be cast away first.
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
        // Only the type is checked here: a box without data gives a null pointer.
        if (!b.type || !b.type->IsSubclassOf(TypeOf<T>())) return false;
        out = std::static_pointer_cast<T>(b.data);
        return true;
    }
};

}  // namespace platform
