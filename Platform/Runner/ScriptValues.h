// `ScriptValues`: values as runner scripts write and print them.
//
//   int, float, double   a number (ints: whole, in range); floats compare in single precision
//   bool                 true or false (True/False too)
//   string               the text (in double quotes when it holds spaces)
//   enum                 the name of one of its values, or its number
//   Vector2/3/4          (x, y), (x, y, z), (x, y, z, w)
//   Quaternion           (x, y, z, w), or (x, y, z) as Euler angles in degrees; printed as (x, y, z, w)
//   Color                (r, g, b, a), or (r, g, b) with alpha 1
//   object or component  an object path (see ObjectPath.h), or null; printed as the object's name
//   list                 [a, b, c], each item written as its element type is: [Grunt, "Arena Grunt"]
//   named asset          its name (a material, texture, clip or mixer as the scene files name it)
//   callback             a name: the runner passes a function that logs
//                        "[Script] callback 'NAME' called (N)" each time it is called
// Numbers print as the shortest text that reads back to the same value.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"
#include "Platform/Reflection/Value.h"

namespace platform {

struct TypeInfo;
class World;

// What reading a value may need besides its text.
struct ScriptValueContext {
    World* world = nullptr;
    // The function passed for a callback parameter named `name` in the script.
    std::function<std::function<void()>(const std::string& name)> callback;
};

class ScriptValues {
public:
    // Reads `text` as a value of `type`.
    static Result<Value> Parse(const TypeInfo* type, std::string_view text,
                               const ScriptValueContext& context);
    // The value as a script would write it; `type` (may be null) names enums and maths records.
    static std::string Format(const Value& v, const TypeInfo* type = nullptr);
    // A type's name as a script writer knows it: the registered name, "list of X", "X reference",
    // an enum's own name; never a compiler's mangled name.
    static std::string TypeName(const TypeInfo* type);
    // The numbers of a number or of a maths record (vectors, quaternions, colours); false for
    // other values.
    static bool Numbers(const Value& v, std::vector<double>& out);
    // "(1, 2, 3)" -> {1, 2, 3}; a bare number gives one. False when it is not that shape.
    static bool ParseNumbers(std::string_view text, std::vector<double>& out);

    static bool ParseDouble(std::string_view s, double& out);
    static bool ParseLong(std::string_view s, long& out);
    static bool ParseBool(std::string_view s, bool& out);
    // "0.25", "1/16" or "-3/4": a number or a fraction of two numbers.
    static bool ParseFraction(std::string_view s, double& out);
};

}  // namespace platform
