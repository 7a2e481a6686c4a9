// `ScriptBuiltins`: the runner's own script commands (wait, frames, key, click, call, set, print,
// expect ..., status, help, restart, quit), added to `ScriptCommands` before any other.
//
// Members are written `<Type>.<member>`: the object's first component of that type, or the object
// itself for "SceneObject". `set` takes a field or writable property, `print` and `expect field` a
// readable one; `call` takes a public method with as many parameters as there are arguments (the
// first of that name whose parameters all fit), each argument read as its parameter's type.
//
// Comparisons: == != < <= > >= and ~=. Text, bools and enums take == and != only; numbers and
// vectors compare component by component (`<` and the like only for single numbers); `~=` holds
// when every component is within the tolerance, 0.001 unless the line ends with "+- TOL".
#pragma once

namespace platform {

class ScriptBuiltins {
public:
    static constexpr double kDefaultTolerance = 0.001;
    static void Register();
};

}  // namespace platform
