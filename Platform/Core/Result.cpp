/*
 * Words a DataError for people, builds its field path, and reports a Result that was read the
 * wrong way.
 */
#include "Platform/Core/Result.h"

#include "Platform/Core/Assert.h"

namespace platform {

std::string DataError::Hint() const {
    std::string out;
    if (suggestions.empty()) return out;
    out = "; did you mean ";
    for (size_t i = 0; i < suggestions.size(); ++i) {
        if (i > 0) out += i + 1 == suggestions.size() ? " or " : ", ";
        out.append("'").append(suggestions[i]).append("'");
    }
    return out + "?";
}

std::string DataError::ToString() const {
    std::string s;
    if (!file.empty()) {
        s = file;
        if (line > 0) {
            s.append(":").append(std::to_string(line));
            // A column is printed only after a known line, since alone it would locate nothing.
            if (column > 0) s.append(":").append(std::to_string(column));
        }
        s += ": ";
    } else if (line > 0) {
        s.append("line ").append(std::to_string(line));
        if (column > 0) s.append(", column ").append(std::to_string(column));
        s += ": ";
    }
    if (!path.empty()) s.append(path).append(": ");
    return s.append(message).append(Hint());
}

// Called from the innermost level outward, so each segment goes in front: path "health" under
// "fields" becomes "fields/health". An empty segment adds no stray slash.
DataError& DataError::Under(const std::string& segment) & {
    if (segment.empty()) return *this;
    path = path.empty() ? segment : segment + "/" + path;
    return *this;
}

namespace detail {
// A non-null error means the value of a failure was read; null means the error of a success was.
// The function is declared noreturn, so AssertFailed must not return in either case.
void ResultMisuse(const DataError* error) {
    if (error) {
        const std::string message = "the value of a failed result was read (" + error->ToString() + ")";
        AssertFailed("ok()", message, __FILE__, __LINE__);
    }
    AssertFailed("!ok()", "the error of a successful result was read", __FILE__, __LINE__);
}
}  // namespace detail

}  // namespace platform
