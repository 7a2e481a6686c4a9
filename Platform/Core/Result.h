// `DataError` and `Result<T>`: the one way an expected failure of the engine layer comes back to its
// caller (a file that cannot be read, text that is not JSON, a scene field of the wrong type, a
// script line that does not parse). Nothing throws for these: a function that can fail so returns
// `Result<T>`, which holds either its value or a `DataError`; the caller logs it, shows it or
// passes it on. Misuse by a programmer (reading the value of a failed result) is not an expected
// failure: it fails a `PLATFORM_ASSERT` (Assert.h), which ends the process with a message.
//
// A `DataError` says where the data came from and where in it the fault is, as far as that is
// known: the file, the line and column (1-based), the path of the field inside the data
// ("objects/Player/components/Stats/fields/health"), the message (one clause, no full stop) and the
// nearest valid names when a name was misspelt. A reader whose callers act on the kind of failure
// (a missing file against a damaged one) also sets `code`, its own enumeration as a number, with a
// typed accessor next to that enumeration (`JsonErrorOf`, `FileErrorOf`).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct DataError {
    std::string file;     // where the data came from; empty for text that came from no file
    int line = 0;         // 1-based; 0 when unknown
    int column = 0;       // 1-based; 0 when unknown (or when only the line is known)
    std::string path;     // the field inside the data; empty when the fault is not in one field
    std::string message;  // what is wrong
    std::vector<std::string> suggestions;  // valid names nearest to a misspelt one, nearest first
    int code = 0;                          // the reader's own kind of failure; 0 when it names none

    DataError() = default;
    explicit DataError(std::string what) : message(std::move(what)) {}
    DataError(std::string what, int kind) : message(std::move(what)), code(kind) {}

    // "file:line:column: path: message; did you mean 'a' or 'b'?", leaving out what is unknown.
    std::string ToString() const;
    // "; did you mean 'a' or 'b'?" for the suggestions; empty without any.
    std::string Hint() const;

    // Builders for the places that learn the context on the way out.
    DataError& InFile(std::string f) & {
        if (file.empty()) file = std::move(f);
        return *this;
    }
    DataError&& InFile(std::string f) && { return std::move(InFile(std::move(f))); }
    DataError& At(int l, int c) & {
        if (line == 0) line = l, column = c;
        return *this;
    }
    DataError&& At(int l, int c) && { return std::move(At(l, c)); }
    // Prepends a field path segment ("objects/Player" then "components/Stats").
    DataError& Under(const std::string& segment) &;
    DataError&& Under(const std::string& segment) && { return std::move(Under(segment)); }
};

namespace detail {
[[noreturn]] void ResultMisuse(const DataError* error);
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(DataError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        if (!ok()) detail::ResultMisuse(&std::get<1>(v_));
        return std::get<0>(v_);
    }
    const T& value() const& {
        if (!ok()) detail::ResultMisuse(&std::get<1>(v_));
        return std::get<0>(v_);
    }
    T&& value() && { return std::move(value()); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }

    const DataError& error() const {
        if (ok()) detail::ResultMisuse(nullptr);
        return std::get<1>(v_);
    }
    DataError& error() {
        if (ok()) detail::ResultMisuse(nullptr);
        return std::get<1>(v_);
    }

private:
    std::variant<T, DataError> v_;
};

// A step that gives nothing back but can fail.
template <>
class [[nodiscard]] Result<void> {
public:
    // Written out, not defaulted: `return {};` would otherwise zero the whole error in every
    // success, which the readers return once per value.
    Result() noexcept {}
    Result(DataError error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const DataError& error() const {
        if (ok()) detail::ResultMisuse(nullptr);
        return *error_;
    }
    DataError& error() {
        if (ok()) detail::ResultMisuse(nullptr);
        return *error_;
    }

private:
    std::optional<DataError> error_;
};

using Status = Result<void>;

}  // namespace platform
