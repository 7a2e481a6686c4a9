// The engine's log. `Log::Info/Warning/Error(format, args...)` replace `{0}`, `{1}`, ... with the
// arguments' text: floats as the shortest text that reads back to the same value ("1", "0.1"),
// bools as "True"/"False", engine objects as their name, null pointers as "null". `{{` and `}}`
// write single braces. An optional context object goes through the `...At` variants.
//
// Sinks: the console sink (standard error, used by the runner) and capture sinks for tests. Every
// line goes to every sink; with no sink installed lines go to the console.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/Core/Object.h"

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
    std::string context;  // name of the context object, or empty
};

std::string FormatFloat(float v);
std::string FormatDouble(double v);

namespace detail {
inline std::string ToLogText(const std::string& s) {
    return s;
}
inline std::string ToLogText(std::string_view s) {
    return std::string(s);
}
inline std::string ToLogText(const char* s) {
    return s ? s : "null";
}
inline std::string ToLogText(char c) {
    return std::string(1, c);
}
inline std::string ToLogText(bool b) {
    return b ? "True" : "False";
}
inline std::string ToLogText(float v) {
    return FormatFloat(v);
}
inline std::string ToLogText(double v) {
    return FormatDouble(v);
}
template <std::integral T>
requires(!std::is_same_v<T, bool> && !std::is_same_v<T, char>) std::string ToLogText(T v) {
    return std::to_string(v);
}
template <class E>
requires std::is_enum_v<E> std::string ToLogText(E v) {
    return std::to_string(static_cast<std::underlying_type_t<E>>(v));
}
template <class T>
requires std::is_base_of_v<Object, T> std::string ToLogText(const T* o) {
    return o ? o->DisplayName() : std::string("null");
}
template <class T>
requires requires(const T& r) {
    r.get();
    r.handle();
}
std::string ToLogText(const T& ref) {
    return ToLogText(ref.get());
}
std::string Format(std::string_view format, const std::vector<std::string>& args);
}  // namespace detail

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return detail::Format(format, std::vector<std::string>{detail::ToLogText(args)...});
}

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    template <class... Args>
    static void Info(std::string_view f, const Args&... a) {
        Write(LogLevel::Info, nullptr, Format(f, a...));
    }
    template <class... Args>
    static void Warning(std::string_view f, const Args&... a) {
        Write(LogLevel::Warning, nullptr, Format(f, a...));
    }
    template <class... Args>
    static void Error(std::string_view f, const Args&... a) {
        Write(LogLevel::Error, nullptr, Format(f, a...));
    }
    template <class... Args>
    static void InfoAt(const Object* ctx, std::string_view f, const Args&... a) {
        Write(LogLevel::Info, ctx, Format(f, a...));
    }
    template <class... Args>
    static void WarningAt(const Object* ctx, std::string_view f, const Args&... a) {
        Write(LogLevel::Warning, ctx, Format(f, a...));
    }
    template <class... Args>
    static void ErrorAt(const Object* ctx, std::string_view f, const Args&... a) {
        Write(LogLevel::Error, ctx, Format(f, a...));
    }

    static void Write(LogLevel level, const Object* context, std::string message);

    // Returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
    // Console output on or off (the runner's --quiet turns info lines off).
    static void SetConsole(bool enabled, LogLevel minimum = LogLevel::Info);
};

// Collects every line while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    std::vector<std::string> Messages() const;
    void Clear() { entries_.clear(); }

private:
    int token_;
    std::vector<LogEntry> entries_;
};

}  // namespace platform
