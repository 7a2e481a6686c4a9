// `JsonValue`: one value of a parsed JSON text (see JsonDocument.h), the one tree every reader of
// the engine walks: scenes, templates, records, preferences, saves, the dialogue database, assets.
//
// A value is 32 bytes and lives as long as its document. Object members keep document order,
// duplicates included: `Find` gives the last member of a key, and each earlier one is `shadowed`,
// so a reader that walks the members and skips shadowed ones applies "the last duplicate wins".
//
// Numbers: an integer token that fits 64 bits is kept exact (`IsInteger`); any other number as the
// nearest double. The conversions are the record reader's rules, shared by every reader:
//   `ToInt`    integral numbers within 32 bits ("3", "3.0", "1e2"; "-0" reads 0); a fraction is
//              `WrongType`, a larger magnitude `OutOfRange`;
//   `ToFloat`  the float nearest to the text itself (never a double rounded again); beyond the float
//              range `OutOfRange`; below its smallest step a zero of the text's sign ("-0" too);
//   `ToDouble` the double nearest to the text; "-0" keeps its sign.
// Anything but a number is `WrongType`.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Platform/Json/JsonError.h"

namespace platform {

class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsBool() const { return type_ == Type::Bool; }
    bool IsNumber() const { return type_ == Type::Number; }
    bool IsString() const { return type_ == Type::String; }
    bool IsArray() const { return type_ == Type::Array; }
    bool IsObject() const { return type_ == Type::Object; }

    bool AsBool() const { return type_ == Type::Bool && payload_.b; }
    // A string's content (unescaped, UTF-8); empty for other types.
    std::string_view AsString() const {
        return type_ == Type::String ? std::string_view(payload_.s, size_) : std::string_view();
    }
    // An array's elements; empty for other types.
    std::span<const JsonValue> items() const {
        return type_ == Type::Array ? std::span<const JsonValue>(payload_.first, size_)
                                    : std::span<const JsonValue>();
    }
    // An object's members in document order, each a value with its `key()`; empty for other types.
    std::span<const JsonValue> members() const {
        return type_ == Type::Object ? std::span<const JsonValue>(payload_.first, size_)
                                     : std::span<const JsonValue>();
    }
    // The key of an object member; empty for other values.
    std::string_view key() const { return std::string_view(key_, keySize_); }
    // A member that a later member of the same object and key replaces.
    bool shadowed() const { return flags_ & kShadowed; }
    // The last member of that key, or null (also when this is not an object).
    const JsonValue* Find(std::string_view key) const;

    // Numbers.
    bool IsInteger() const { return flags_ & kInt64; }
    int64_t AsInt64() const { return flags_ & kInt64 ? payload_.i : 0; }
    double AsDouble() const;
    JsonError ToInt(int& out) const;
    JsonError ToFloat(float& out) const;
    JsonError ToDouble(double& out) const;

    // The place of this value among all values of its document, in document order (pre-order).
    uint32_t order() const { return order_; }
    // "a number", "a string", "null", ... for messages.
    const char* KindName() const;
    static const char* KindName(Type type);

private:
    friend class JsonDocument;
    friend class JsonTreeBuilder;

    enum Flags : uint8_t {
        kShadowed = 1,
        kInt64 = 2,     // payload_.i
        kUint64 = 4,    // payload_.u: an integer token above the signed range
        kNegZero = 8,   // the integer token "-0"
        kFloatTie = 16  // the double lies between two floats: `size_` holds the float of the text
    };

    Type type_ = Type::Null;
    uint8_t flags_ = 0;
    uint16_t reserved_ = 0;
    uint32_t order_ = 0;
    uint32_t size_ = 0;  // string bytes, array elements, object members, the float of a tie
    uint32_t keySize_ = 0;
    const char* key_ = nullptr;
    union Payload {
        bool b;
        int64_t i;
        uint64_t u;
        double d;
        const char* s;
        const JsonValue* first;
    } payload_{};
};

}  // namespace platform
