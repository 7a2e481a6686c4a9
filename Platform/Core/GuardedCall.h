// The line between the engine and game code. Every place where the engine calls game code
// (lifecycle callbacks, Update/LateUpdate, triggers, event-list calls, delayed calls, routine
// steps, service hooks) goes through `GuardedCall`: whatever the call throws is caught and logged
// as an error naming the object, the component type and the callback, and the engine goes on with
// the next call, so a frame always runs to its end. Lua is linked as its C++ build, so a Lua error
// that escapes `lua_pcall` arrives here as a C++ exception too.
#pragma once

#include <exception>
#include <string_view>

namespace platform {

class Object;

// Logs "<callback> of <type> on <object> threw: <what>" (`target` may be null).
void ReportThrow(const Object* target, std::string_view callback, const char* what);

// Reports the exception being handled (call only inside a catch block).
void ReportCurrentException(const Object* target, std::string_view callback);

// Runs `fn`; true when it returned normally, false when it threw (already reported). `callback`
// is anything a string_view can be made from; it is only looked at when something was thrown.
template <class Name, class Fn>
bool GuardedCall(const Object* target, const Name& callback, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        ReportCurrentException(target, std::string_view(callback));
    }
    return false;
}

}  // namespace platform
