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

// Runs `fn`; true when it returned normally, false when it threw (already reported).
template <class Fn>
bool GuardedCall(const Object* target, std::string_view callback, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        ReportThrow(target, callback, e.what());
    } catch (...) {
        ReportThrow(target, callback, nullptr);
    }
    return false;
}

}  // namespace platform
