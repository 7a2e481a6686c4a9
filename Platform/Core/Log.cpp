/*
 * Turns format strings and argument texts into log lines and delivers them to standard error and
 * to registered sinks. Write builds one entry, prints it if the console settings let it through,
 * then hands it to the sinks. The sinks, the token counter and the console settings share one
 * state object that has no lock, so callers must not use it from several threads at once.
 * LogCapture is a sink bound to an object's lifetime, registered on construction and removed on
 * destruction.
 */
#include "Platform/Core/Log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace platform {

std::string FormatFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // to_chars writes no terminating zero, so the string must be cut at r.ptr. The buffer is
    // longer than any shortest-form float.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatDouble(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace detail {
// One pass from left to right. Argument text is appended and not scanned again, so braces inside
// an argument stay as they are. A placeholder that cannot be filled is copied as written: with the
// single argument "a", "{0} {1}" gives "a {1}".
std::string Format(std::string_view f, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(f.size() + 16);
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '{') {
            if (i + 1 < f.size() && f[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t close = f.find('}', i);
            if (close != std::string_view::npos) {
                size_t index = 0;
                auto r = std::from_chars(f.data() + i + 1, f.data() + close, index);
                // The number must fill the whole space between the braces: "{0:x}" parses 0 but
                // stops before the brace, so it stays literal, as does "{}".
                if (r.ec == std::errc() && r.ptr == f.data() + close && index < args.size()) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        } else if (c == '}' && i + 1 < f.size() && f[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}
}  // namespace detail

namespace {
struct LogState {
    // Ordered by token, so sinks are called in the order they were added.
    std::map<int, Log::Sink> sinks;
    int next = 1;
    bool console = true;
    LogLevel consoleMinimum = LogLevel::Info;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, const Object* context, std::string message) {
    LogState& s = State();
    LogEntry e{level, std::move(message), context ? context->DisplayName() : std::string()};
    // Relies on LogLevel being declared from least to most severe. The minimum filters the console
    // only.
    if (s.console && level >= s.consoleMinimum) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), e.message.c_str());
    }
    if (s.sinks.empty()) return;
    // Copy so a sink may add or remove sinks.
    auto sinks = s.sinks;
    // A sink removed during this loop still gets this line; one added during it gets only later
    // lines.
    for (auto& [token, sink] : sinks) sink(e);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    int t = s.next++;
    s.sinks.emplace(t, std::move(sink));
    return t;
}

void Log::RemoveSink(int token) {
    State().sinks.erase(token);
}

void Log::SetConsole(bool enabled, LogLevel minimum) {
    State().console = enabled;
    State().consoleMinimum = minimum;
}

LogCapture::LogCapture() {
    // The lambda keeps this object's address, so the object must not be copied or moved while
    // registered.
    token_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(token_);
}

bool LogCapture::Contains(std::string_view text) const {
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}
// Counts entries, not occurrences: a message holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}
std::vector<std::string> LogCapture::Messages() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.message);
    return out;
}

}  // namespace platform
