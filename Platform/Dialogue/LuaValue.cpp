/*
 * Converts a stored value to a C++ number or to text, and compares two values. Each function picks
 * its path by `kind_` and reads just the member that kind fills, because the other members keep
 * their defaults.
 */
#include "Platform/Dialogue/LuaValue.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform::dialogue {

int64_t LuaValue::AsInteger() const {
    if (kind_ == Kind::Integer) return integer_;
    if (kind_ != Kind::Number || std::isnan(number_)) return 0;
    // The bound is 2^63, one more than the largest `int64_t`, which a double cannot hold exactly.
    // Casting an out-of-range double is undefined, so both ends are clamped before the cast; -2.9
    // gives -2.
    if (number_ >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (number_ <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(number_);
}

double LuaValue::AsNumber() const {
    if (kind_ == Kind::Integer) return static_cast<double>(integer_);
    return kind_ == Kind::Number ? number_ : 0.0;
}

std::string LuaValue::ToText() const {
    switch (kind_) {
        case Kind::Nil:
            return "nil";
        case Kind::Boolean:
            return boolean_ ? "true" : "false";
        case Kind::Integer:
            return std::to_string(integer_);
        case Kind::Number: {
            char buf[64];
            // 64 bytes hold the shortest form of any double, so `r.ec` is not checked. A float 1.0
            // prints as "1", just like the integer 1.
            auto r = std::to_chars(buf, buf + sizeof buf, number_);
            return std::string(buf, r.ptr);
        }
        case Kind::String:
            return string_;
    }
    return "nil";
}

bool LuaValue::operator==(const LuaValue& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Nil:
            return true;
        case Kind::Boolean:
            return boolean_ == other.boolean_;
        case Kind::Integer:
            return integer_ == other.integer_;
        case Kind::Number:
            return std::memcmp(&number_, &other.number_, sizeof number_) == 0;
        case Kind::String:
            return string_ == other.string_;
    }
    return false;
}

}  // namespace platform::dialogue
