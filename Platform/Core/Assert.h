// `PLATFORM_ASSERT(condition, message)`: the channel for misuse by a programmer: a `Ref` to an
// absent object dereferenced, a call on an object whose teardown has finished, the value of a failed
// `Result` read. Expected failures at run time never come here; they are values (Result.h).
//
// A failed assertion hands what failed to the handler. The default handler prints
// "fatal: <file>:<line>: <message> (<condition>)" and ends the process, in every build type: the
// checks cost one compare and are never compiled out, so tests and debug builds fail loudly where
// the misuse happens. A handler may be replaced (a test installs one that throws, to show that a
// misuse is caught); when a handler returns, the process ends all the same: the code after an
// assertion never runs with its condition false.
#pragma once

#include <string_view>

namespace platform {

struct AssertFailure {
    std::string_view condition;  // the asserted expression as written
    std::string_view message;    // what the programmer did wrong
    std::string_view file;
    int line = 0;
};

using AssertHandler = void (*)(const AssertFailure& failure);

// Installs `handler` (null: the default one) and returns the handler it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);

namespace detail {
[[noreturn]] void AssertFailed(std::string_view condition, std::string_view message, std::string_view file,
                               int line);
}  // namespace detail

}  // namespace platform

#define PLATFORM_ASSERT(condition, message) \
    (static_cast<bool>(condition)           \
         ? static_cast<void>(0)             \
         : ::platform::detail::AssertFailed(#condition, (message), __FILE__, __LINE__))
