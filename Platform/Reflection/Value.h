// `Value`: what travels through reflection (fields, properties, method arguments, event-list
// arguments, scene-file data). One of: none, bool, int, float, double, string, an engine object (by
// handle), a boxed record (a record instance and its type), or a list of values.
//
// Boxed records of value types are copies; a record held through a shared pointer (a reference
// class) is boxed by sharing, so writing through the box changes the original.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Core/Object.h"

namespace platform {

struct TypeInfo;

struct BoxedValue {
    const TypeInfo* type = nullptr;
    std::shared_ptr<void> data;
};

class Value {
public:
    enum class Kind { None, Bool, Int, Float, Double, String, Object, Record, List };

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(i) {}
    Value(float f) : v_(f) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(ObjectHandle h) : v_(h) {}
    static Value FromObject(const Object* o) { return Value(o ? o->handle() : ObjectHandle{}); }
    static Value Box(const TypeInfo* type, std::shared_ptr<void> data) {
        return Value(BoxedValue{type, std::move(data)});
    }
    static Value MakeList(std::vector<Value> items) {
        Value v;
        v.v_ = std::make_shared<const std::vector<Value>>(std::move(items));
        return v;
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool IsNone() const { return kind() == Kind::None; }
    bool IsNumber() const { return kind() == Kind::Int || kind() == Kind::Float || kind() == Kind::Double; }

    bool AsBool() const { return kind() == Kind::Bool && std::get<bool>(v_); }
    int AsInt() const;        // ints as they are; other kinds 0
    float AsFloat() const;    // any number widened or narrowed; other kinds 0
    double AsDouble() const;  // any number; other kinds 0
    const std::string& AsString() const;
    ObjectHandle AsHandle() const {
        return kind() == Kind::Object ? std::get<ObjectHandle>(v_) : ObjectHandle{};
    }
    Object* AsObject() const { return Object::Resolve(AsHandle()); }
    const BoxedValue& AsRecord() const;
    const std::vector<Value>& AsList() const;

    // Readable text for logs and the runner: numbers as shortest round-trip text.
    std::string ToString() const;

private:
    explicit Value(BoxedValue b) : v_(std::move(b)) {}
    std::variant<std::monostate, bool, int, float, double, std::string, ObjectHandle, BoxedValue,
                 std::shared_ptr<const std::vector<Value>>>
        v_;
};

}  // namespace platform
