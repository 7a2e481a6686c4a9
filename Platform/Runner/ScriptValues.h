// `ScriptValues`: values as runner scripts write and print them.
//
//   int, float, double   a number (ints: whole, in range); floats compare in single precision
//   bool                 true or false (True/False too)
//   string               the text (in double quotes when it holds spaces)
//   enum                 the name of one of its values, or its number
//   Vector2/3/4          (x, y), (x, y, z), (x, y, z, w)
//   Quaternion           (x, y, z, w), or (x, y, z) as Euler angles in degrees; printed as (x, y, z, w)
//   object or component  an object path (see ObjectPath.h), or null; printed as the object's name
//   list                 printed as [a, b, c]
// Numbers print as the shortest text that reads back to the same value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Reflection/Value.h"

namespace platform {

struct TypeInfo;
class World;

class ScriptValues {
public:
    // Reads `text` as a value of `type`; false with `why` when it does not fit.
    static bool Parse(const TypeInfo* type, std::string_view text, World* world, Value& out,
                      std::string& why);
    // The value as a script would write it; `type` (may be null) names enums and maths records.
    static std::string Format(const Value& v, const TypeInfo* type = nullptr);
    // The numbers of a number or of a maths record (vectors, quaternions); false for other values.
    static bool Numbers(const Value& v, std::vector<double>& out);
    // "(1, 2, 3)" -> {1, 2, 3}; a bare number gives one. False when it is not that shape.
    static bool ParseNumbers(std::string_view text, std::vector<double>& out);

    static bool ParseDouble(std::string_view s, double& out);
    static bool ParseLong(std::string_view s, long& out);
    static bool ParseBool(std::string_view s, bool& out);
};

}  // namespace platform
