// Error codes of the JSON reader and writer. Every failure is a value; nothing throws.
#pragma once

namespace platform {

enum class JsonError {
    None,
    Empty,        // the text holds nothing but white space (a byte-order mark aside)
    Syntax,       // not JSON: truncated, misplaced or missing punctuation, bad literal or string escape
    InvalidUtf8,  // the text, or a string given to the writer, is not valid UTF-8
    TooDeep,      // more than `Json::kMaxDepth` nested objects and arrays
    BadNumber,    // a number that is malformed or beyond the parser's range (more than 64 bits, 1e400)
    NotAnObject,  // valid JSON whose top level is not an object: it parses to nothing
    WrongType,    // a value of another JSON type than the field's, or a fraction for an int field
    OutOfRange,   // a number that does not fit its field (an int beyond 32 bits, a float beyond 3.4e38)
    NonFinite,    // the writer met a NaN or infinite float or double
    Unsupported,  // no record given, or a type that the reader cannot create or copy
};

// A short English description for logs ("syntax error").
const char* JsonErrorText(JsonError error);

}  // namespace platform
