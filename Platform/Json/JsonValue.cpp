/*
 * Turns parsed JSON values into C++ numbers, looks up object members and words the errors and
 * kinds for messages. The conversions first test the type, then the flags that say which payload
 * member is live, because reading another one would give a meaningless number. They write their
 * output only on success, so a caller's default survives a failure.
 */
#include "Platform/Json/JsonValue.h"

#include <bit>
#include <climits>
#include <cmath>

namespace platform {

// There is no `default`, so a value outside the enumerators falls through to the last line.
const char* JsonErrorText(JsonError error) {
    switch (error) {
        case JsonError::None:
            return "no error";
        case JsonError::Empty:
            return "empty text";
        case JsonError::Syntax:
            return "syntax error";
        case JsonError::InvalidUtf8:
            return "invalid UTF-8";
        case JsonError::TooDeep:
            return "nested too deeply";
        case JsonError::BadNumber:
            return "bad number";
        case JsonError::NotAnObject:
            return "the top level is not an object";
        case JsonError::WrongType:
            return "wrong type";
        case JsonError::OutOfRange:
            return "number out of range";
        case JsonError::NonFinite:
            return "non-finite number";
        case JsonError::Unsupported:
            return "unsupported type";
    }
    return "unknown error";
}

// The kind is added to the code base, so reordering the `JsonError` enumerators changes the codes.
// An empty message gets the standard text.
DataError MakeJsonError(JsonError kind, std::string message) {
    if (message.empty()) message = JsonErrorText(kind);
    return DataError(std::move(message), kJsonErrorCodeBase + static_cast<int>(kind));
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    // Searched from the back so that the last duplicate wins: `{"a":1,"a":2}` gives 2. For a
    // non-object the span is empty and the result is null.
    const std::span<const JsonValue> m = members();
    for (size_t i = m.size(); i-- > 0;)
        if (m[i].key() == key) return &m[i];
    return nullptr;
}

double JsonValue::AsDouble() const {
    if (type_ != Type::Number) return 0;
    // An integer payload of 0 cannot carry a sign, so the flag restores it.
    if (flags_ & kInt64) return flags_ & kNegZero ? -0.0 : static_cast<double>(payload_.i);
    if (flags_ & kUint64) return static_cast<double>(payload_.u);
    return payload_.d;
}

JsonError JsonValue::ToInt(int& out) const {
    if (type_ != Type::Number) return JsonError::WrongType;
    if (flags_ & kInt64) {
        if (payload_.i < INT_MIN || payload_.i > INT_MAX) return JsonError::OutOfRange;
        out = static_cast<int>(payload_.i);
        return JsonError::None;
    }
    if (flags_ & kUint64) return JsonError::OutOfRange;
    const double d = payload_.d;
    // Fractions are refused before the range is looked at: 2.5 and 3000000000.5 are both
    // `WrongType`, while 1e10 is `OutOfRange`. The range test must precede the cast, which is
    // undefined for values an int cannot hold.
    if (d != std::trunc(d)) return JsonError::WrongType;
    if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX)) return JsonError::OutOfRange;
    out = static_cast<int>(d);
    return JsonError::None;
}

JsonError JsonValue::ToFloat(float& out) const {
    if (type_ != Type::Number) return JsonError::WrongType;
    float f;
    if (flags_ & kInt64)
        f = flags_ & kNegZero ? -0.0f : static_cast<float>(payload_.i);  // one rounding: exact
    else if (flags_ & kUint64)
        f = static_cast<float>(payload_.u);
    else if (flags_ & kFloatTie)
        f = std::bit_cast<float>(size_);
    else
        f = static_cast<float>(payload_.d);  // exact unless the double is a tie (see the builder)
    // A double such as 1e39 has become infinity by now.
    if (!std::isfinite(f)) return JsonError::OutOfRange;
    out = f;
    return JsonError::None;
}

JsonError JsonValue::ToDouble(double& out) const {
    if (type_ != Type::Number) return JsonError::WrongType;
    out = AsDouble();
    return JsonError::None;
}

const char* JsonValue::KindName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "true or false";
        case Type::Number:
            return "a number";
        case Type::String:
            return "a string";
        case Type::Array:
            return "an array";
        case Type::Object:
            return "an object";
    }
    return "a value";
}

const char* JsonValue::KindName() const {
    // Depends on how the number was written: `3` is an integer, `3.0` just a number.
    if (type_ == Type::Number && (flags_ & (kInt64 | kUint64))) return "an integer";
    return KindName(type_);
}

}  // namespace platform
