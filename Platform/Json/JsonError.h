// The kinds of failure of the JSON readers and the writer. A failure comes back as a `DataError`
// (Core/Result.h) whose `code` is one of these; `JsonErrorOf` reads it back. Nothing throws.
#pragma once

#include "Platform/Core/Result.h"

namespace platform {

enum class JsonError {
    None,
    Empty,        // the text holds nothing but white space (a byte-order mark aside)
    Syntax,       // not JSON: truncated, misplaced or missing punctuation, bad literal or string escape
    InvalidUtf8,  // the text, or a string given to the writer, is not valid UTF-8
    TooDeep,      // more objects and arrays nested than the reader allows (`Json::kMaxDepth`)
    BadNumber,    // a number that is malformed or beyond the parser's range (more than 64 bits, 1e400)
    NotAnObject,  // valid JSON whose top level is not an object: it parses to nothing
    WrongType,    // a value of another JSON type than the field's, or a fraction for an int field
    OutOfRange,   // a number that does not fit its field (an int beyond 32 bits, a float beyond 3.4e38)
    NonFinite,    // the writer met a NaN or infinite float or double
    Unsupported,  // no record given, or a type that the reader cannot create or copy
};

// A short English description for logs ("syntax error").
const char* JsonErrorText(JsonError error);

// `DataError::code` of a JSON failure: the kind above this base, so codes of other readers never
// read as a JSON kind.
constexpr int kJsonErrorCodeBase = 100;

// An error of that kind; its message is `JsonErrorText(kind)` unless one is given.
DataError MakeJsonError(JsonError kind, std::string message = {});

// The kind of a JSON failure (`None` for a success or an error that came from elsewhere).
inline JsonError JsonErrorOf(const DataError& error) {
    const int kind = error.code - kJsonErrorCodeBase;
    return kind > 0 && kind <= static_cast<int>(JsonError::Unsupported) ? static_cast<JsonError>(kind)
                                                                        : JsonError::None;
}
template <class T>
JsonError JsonErrorOf(const Result<T>& result) {
    return result.ok() ? JsonError::None : JsonErrorOf(result.error());
}

}  // namespace platform
