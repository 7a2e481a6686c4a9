// `LuaValue`: one value of the dialogue package's variable store as C++ sees it: nil, a boolean,
// an integer, a float number or a string (any bytes). Lua keeps integers and floats apart
// (`math.type`), and so does this type, so a value read back and written again is the same value.
//
// `AsBool` is Lua's own truth test: only nil and false are false (0 and "" are true). A flag's
// boolean reading, as game code takes it from a variable it writes, is `BoolOr(false)`: true only
// for the boolean true.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::dialogue {

class LuaValue {
public:
    enum class Kind { Nil, Boolean, Integer, Number, String };

    LuaValue() = default;
    LuaValue(bool b) : kind_(Kind::Boolean), boolean_(b) {}
    LuaValue(int i) : kind_(Kind::Integer), integer_(i) {}
    LuaValue(int64_t i) : kind_(Kind::Integer), integer_(i) {}
    LuaValue(double d) : kind_(Kind::Number), number_(d) {}
    LuaValue(float f) : kind_(Kind::Number), number_(static_cast<double>(f)) {}
    LuaValue(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
    LuaValue(std::string_view s) : kind_(Kind::String), string_(s) {}
    LuaValue(const char* s) : kind_(Kind::String), string_(s ? s : "") {}

    Kind kind() const { return kind_; }
    bool IsNil() const { return kind_ == Kind::Nil; }
    bool IsNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Number; }

    // Lua truth: false only for nil and false.
    bool AsBool() const { return kind_ == Kind::Boolean ? boolean_ : kind_ != Kind::Nil; }
    // The boolean when it is one, else `fallback`.
    bool BoolOr(bool fallback) const { return kind_ == Kind::Boolean ? boolean_ : fallback; }
    int64_t AsInteger() const;  // numbers (floats truncated toward zero, saturating); else 0
    double AsNumber() const;    // numbers; else 0
    const std::string& AsString() const { return string_; }

    // Text for logs and the runner: "nil", "true"/"false", integers in decimal, floats as the
    // shortest text that reads back to the same double, strings as they are.
    std::string ToText() const;

    // Same kind and same value (floats bit for bit, so NaN equals NaN and -0 is not 0).
    bool operator==(const LuaValue& other) const;

private:
    Kind kind_ = Kind::Nil;
    bool boolean_ = false;
    int64_t integer_ = 0;
    double number_ = 0.0;
    std::string string_;
};

}  // namespace platform::dialogue
