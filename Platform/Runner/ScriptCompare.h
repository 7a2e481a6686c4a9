// `ScriptCompare`: the comparisons of `expect` lines: == != < <= > >= and ~=.
//
// Text, bools and enums take == and != only; numbers and vectors compare component by component
// (`<` and the like only for single numbers); a float compares in single precision, so "0.6"
// matches 0.6f; `~=` holds when every component is within the tolerance, 0.001 unless the line ends
// with "+- TOL". An object reference compares with an object path (the object found there, or its
// component of the reference's type), or with its name, or with null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"
#include "Platform/Reflection/Value.h"

namespace platform {

struct TypeInfo;
class World;

class ScriptCompare {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Near };
    static constexpr double kDefaultTolerance = 0.001;

    static const std::vector<std::string>& OpNames();
    // The operator written `text`; the error suggests the nearest.
    static Result<Op> ParseOp(std::string_view text);

    // "<value> [+- <tolerance>]": the value text and the tolerance (a tolerance only with ~=).
    struct Expected {
        std::string text;
        double tolerance = kDefaultTolerance;
    };
    static Result<Expected> SplitTolerance(std::string text, Op op);

    // Whether the value `v` (of `type`, may be null) stands in `op` to the expected text.
    static Result<bool> Compare(const Value& v, const TypeInfo* type, Op op, const Expected& expected,
                                World* world);
    // Plain comparisons of ordered values.
    template <class T>
    static bool Holds(const T& a, Op op, const T& b) {
        switch (op) {
            case Op::Eq:
            case Op::Near:
                return a == b;
            case Op::Ne:
                return !(a == b);
            case Op::Lt:
                return a < b;
            case Op::Le:
                return a <= b;
            case Op::Gt:
                return a > b;
            case Op::Ge:
                return a >= b;
        }
        return false;
    }
};

}  // namespace platform
