/*
 * Sends a failed assertion to a replaceable handler and then ends the process. The handler is held
 * in an atomic, so it can be swapped while other threads load it.
 */
#include "Platform/Core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

[[noreturn]] void PrintAndAbort(const AssertFailure& f) {
    // A `string_view` need not end in a zero byte, so each length is passed as an int.
    std::fprintf(stderr, "fatal: %.*s:%d: %.*s (%.*s)\n", static_cast<int>(f.file.size()), f.file.data(),
                 f.line, static_cast<int>(f.message.size()), f.message.data(),
                 static_cast<int>(f.condition.size()), f.condition.data());
    std::fflush(stderr);
    std::abort();
}

std::atomic<AssertHandler> g_handler{&PrintAndAbort};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    // Null restores the default; the previous handler is returned so a caller can put it back.
    return g_handler.exchange(handler ? handler : &PrintAndAbort);
}

namespace detail {
void AssertFailed(std::string_view condition, std::string_view message, std::string_view file, int line) {
    g_handler.load()(AssertFailure{condition, message, file, line});
    // Reached when the handler returns, so execution never continues past a failed assertion.
    PrintAndAbort(AssertFailure{condition, message, file, line});
}
}  // namespace detail

}  // namespace platform
