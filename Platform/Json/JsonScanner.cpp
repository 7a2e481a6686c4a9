/*
 * Checks JSON text against the strict grammar and finds where it first goes wrong, without
 * building a tree. One walker serves two entry points: the fault search hands it a visitor that
 * does nothing, while the offset listing hands it one that records positions and ignores the
 * verdict. The walker keeps a read position and a stack of open brackets, and a small state
 * variable says whether a value, a key or a separator comes next. The number and UTF-8 helpers at
 * the end are separate scans that share no state with the walk.
 */
#include "Platform/Json/JsonScanner.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace platform {
namespace {

// JSON allows just these four; `std::isspace` would also let form feeds and vertical tabs through.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One walk over the text. `Visit` is called with the offset of every value in document order;
// the walk stops at the first fault.
class Walker {
public:
    // Holds a view, not a copy, so the text must outlive the walk. A walker is good for one `Run`,
    // since nothing rewinds `pos_` or clears `stack_`.
    Walker(std::string_view s, int maxDepth) : s_(s), maxDepth_(maxDepth) {}

    // An explicit stack replaces recursion, so nesting costs heap, not call stack. For
    // `[1,{"a":2}]` the states are Value, Value, AfterValue, Value, Key, Value, then AfterValue
    // three times (for `}`, `]` and the end), and the visited offsets are 0, 1, 3 and 8.
    template <class Visit>
    std::optional<JsonScanner::Fault> Run(Visit&& visit) {
        enum class Next { Value, Key, AfterValue };
        Next next = Next::Value;
        // True from a comma until the next key or value is taken, which is how `[1,]` and
        // `{"a":1,}` get a message about the comma.
        bool afterComma = false;
        for (;;) {
            Space();
            switch (next) {
                case Next::Value: {
                    if (pos_ >= s_.size())
                        return Fail(stack_.empty()
                                        ? "the text ends where a value was expected"
                                        : "the text ends where a value was expected (an unclosed " +
                                              std::string(stack_.back() == '{' ? "object" : "array") + ")");
                    const char c = s_[pos_];
                    if (c == ']' && afterComma)
                        return Fail("expected a value after ',' (no comma before ']')");
                    // Runs before the value is checked, so a value that turns out to be faulty has
                    // already been reported. Keys are not visited.
                    visit(pos_);
                    afterComma = false;
                    if (c == '{' || c == '[') {
                        // Tested before the push: with a limit of 2, the third bracket of `[[[` is
                        // the fault, at offset 2, even if it would close again at once.
                        if (static_cast<int>(stack_.size()) >= maxDepth_) {
                            auto f = Fail("more than " + std::to_string(maxDepth_) +
                                          " objects and arrays are nested here");
                            f->tooDeep = true;
                            return f;
                        }
                        stack_.push_back(c);
                        ++pos_;
                        Space();
                        // An empty container has to close here, because neither the Key nor the
                        // Value state accepts a closing bracket.
                        if (pos_ < s_.size() && s_[pos_] == (c == '{' ? '}' : ']')) {
                            ++pos_;
                            stack_.pop_back();
                            next = Next::AfterValue;
                        } else {
                            next = c == '{' ? Next::Key : Next::Value;
                        }
                        continue;
                    }
                    if (auto f = Scalar()) return f;
                    next = Next::AfterValue;
                    continue;
                }
                case Next::Key: {
                    if (pos_ >= s_.size()) return Fail("the text ends inside an object: expected a key");
                    const char c = s_[pos_];
                    if (c == '}' && afterComma) return Fail("expected a key after ',' (no comma before '}')");
                    if (c != '"')
                        return Fail(c == '\'' ? "a key takes double quotes, not single ones"
                                              : "expected a key in double quotes");
                    if (auto f = String()) return f;
                    Space();
                    if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("expected ':' after the key");
                    ++pos_;
                    // The key has used up the comma. Without this reset, the `]` in `{"a":1,"b":]`
                    // would be blamed on a comma that is not in front of it.
                    afterComma = false;
                    next = Next::Value;
                    continue;
                }
                case Next::AfterValue: {
                    // With no bracket open the top-level value is complete, and trailing
                    // whitespace has been skipped, so whatever is left is a fault.
                    if (stack_.empty()) {
                        if (pos_ < s_.size())
                            return Fail(s_[pos_] == '/' ? "comments are not JSON"
                                                        : "unexpected text after the end of the JSON value");
                        return std::nullopt;
                    }
                    const bool object = stack_.back() == '{';
                    if (pos_ >= s_.size())
                        return Fail(object ? "the text ends inside an object: expected ',' or '}'"
                                           : "the text ends inside an array: expected ',' or ']'");
                    const char c = s_[pos_];
                    if (c == ',') {
                        ++pos_;
                        afterComma = true;
                        next = object ? Next::Key : Next::Value;
                        continue;
                    }
                    if (c == (object ? '}' : ']')) {
                        ++pos_;
                        stack_.pop_back();
                        // The state stays AfterValue, since the container just closed is itself a
                        // finished value of its parent, or the whole text.
                        continue;
                    }
                    if (c == '/') return Fail("comments are not JSON");
                    return Fail(object ? "expected ',' or '}' after a member"
                                       : "expected ',' or ']' after an element");
                }
            }
        }
    }

private:
    // Reports the current position, so callers must not step past a character before refusing it.
    // `FailAt` is for faults better shown at the start of a token or escape.
    std::optional<JsonScanner::Fault> Fail(std::string what) const {
        return JsonScanner::Fault{pos_, std::move(what)};
    }
    std::optional<JsonScanner::Fault> FailAt(size_t at, std::string what) const {
        return JsonScanner::Fault{at, std::move(what)};
    }

    void Space() {
        while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
    }

    // Needs `pos_` inside the text, which `Run` has checked. On success `pos_` is just past the
    // token; the refusals at the end differ only in how precisely they name the mistake.
    std::optional<JsonScanner::Fault> Scalar() {
        const char c = s_[pos_];
        if (c == '"') return String();
        if (c == 't' || c == 'f' || c == 'n') {
            const std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
            // The character after the word is checked too, so `nullx` fails here as a misspelled
            // word and not later as a missing comma. The cast matters because `isalnum` is
            // undefined for negative values.
            if (s_.substr(pos_, word.size()) != word ||
                (pos_ + word.size() < s_.size() &&
                 std::isalnum(static_cast<unsigned char>(s_[pos_ + word.size()]))))
                return Fail("expected '" + std::string(word) + "'");
            pos_ += word.size();
            return std::nullopt;
        }
        if (c == '-' || IsDigit(c)) return Number();
        if (c == '\'') return Fail("a string takes double quotes, not single ones");
        if (c == '/') return Fail("comments are not JSON");
        if (c == 'N' || c == 'I') return Fail("NaN and Infinity are not JSON numbers");
        if (c == '}' || c == ']') return Fail("expected a value");
        return Fail("expected a value (an object, array, string, number, true, false or null)");
    }

    std::optional<JsonScanner::Fault> String() {
        const size_t start = pos_;
        ++pos_;
        // The added 1 leaves 0 free to mean that nothing is waiting.
        uint32_t pendingHigh = 0;  // offset + 1 of a high surrogate escape waiting for its low half
        while (pos_ < s_.size()) {
            // Unsigned, or the bytes of multi-byte UTF-8 could compare as negative and be taken
            // for control characters.
            const auto c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                if (pendingHigh) return FailAt(pendingHigh - 1, "a lone surrogate escape in a string");
                ++pos_;
                return std::nullopt;
            }
            if (c < 0x20)
                return Fail("a control character in a string (write it as an escape such as \\n or \\u0009)");
            if (c != '\\') {
                if (pendingHigh) return FailAt(pendingHigh - 1, "a lone surrogate escape in a string");
                ++pos_;
                continue;
            }
            const size_t escape = pos_;
            // A backslash that ends the text leaves the loop and is reported as an unterminated
            // string, at the opening quote.
            if (++pos_ >= s_.size()) break;
            const char e = s_[pos_];
            if (e == 'u') {
                for (size_t i = 1; i <= 4; ++i)
                    if (pos_ + i >= s_.size() || !IsHex(s_[pos_ + i]))
                        return FailAt(escape, "'\\u' needs four hex digits");
                unsigned unit = 0;
                // The four digits are known to be there and to be hex, so the result needs no
                // check. `pos_` is on the `u`, hence the step of 5.
                std::from_chars(s_.data() + pos_ + 1, s_.data() + pos_ + 5, unit, 16);
                pos_ += 5;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (pendingHigh) return FailAt(pendingHigh - 1, "a lone surrogate escape in a string");
                    pendingHigh = static_cast<uint32_t>(escape + 1);
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    if (!pendingHigh) return FailAt(escape, "a lone surrogate escape in a string");
                    pendingHigh = 0;
                } else if (pendingHigh) {
                    return FailAt(pendingHigh - 1, "a lone surrogate escape in a string");
                }
                continue;
            }
            if (pendingHigh) return FailAt(pendingHigh - 1, "a lone surrogate escape in a string");
            if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos)
                return FailAt(escape, std::string("invalid escape '\\") + e + "' in a string");
            ++pos_;
        }
        return FailAt(start, "the string does not end (no closing '\"')");
    }

    // Checks the grammar first and the range second, so a failed conversion below can only mean
    // that the value is too large or too small.
    std::optional<JsonScanner::Fault> Number() {
        const size_t start = pos_;
        auto digits = [&] {
            const size_t d = pos_;
            while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
            return pos_ - d;
        };
        const bool negative = s_[pos_] == '-';
        if (negative) ++pos_;
        if (pos_ >= s_.size() || !IsDigit(s_[pos_])) return Fail("expected a digit after '-'");
        // A leading 0 must stand alone: `0`, `-0` and `0.5` pass, `01` does not.
        if (s_[pos_] == '0') {
            ++pos_;
            if (pos_ < s_.size() && IsDigit(s_[pos_]))
                return FailAt(start, "a number may not start with a 0");
        } else {
            digits();
        }
        bool integral = true;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            integral = false;
            ++pos_;
            if (digits() == 0) return Fail("expected a digit after '.'");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            integral = false;
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (digits() == 0) return Fail("expected a digit in the exponent");
        }
        const char* b = s_.data() + start;
        const char* e = s_.data() + pos_;
        if (integral) {
            int64_t i = 0;
            uint64_t u = 0;
            // Signed is tried first, then unsigned for tokens without a minus:
            // 18446744073709551615 passes, while -9223372036854775809 fits neither and is refused.
            if (std::from_chars(b, e, i).ec != std::errc() &&
                (negative || std::from_chars(b, e, u).ec != std::errc()))
                return FailAt(start, "the integer does not fit 64 bits");
            return std::nullopt;
        }
        double d = 0;
        // `from_chars` gives the same error for overflow and underflow, so the magnitude tells
        // them apart: `1e400` is refused, while `1e-400` is accepted as a number too small to
        // represent.
        if (std::from_chars(b, e, d).ec == std::errc::result_out_of_range && Magnitude(b, e) > 0)
            return FailAt(start, "the number is beyond the range of a double");
        return std::nullopt;
    }

    // Roughly the decimal exponent of a number's text: above 0 for numbers of 1 and more.
    static long Magnitude(const char* b, const char* e) {
        // `1e400` gives a lead of 1 plus 400, so 401; `0.05` gives -1, and `1e-400` gives -399.
        const char* p = b;
        if (*p == '-') ++p;
        long exponent = 0;
        long lead = 0;  // digits before the first significant one (negative after the point)
        bool significant = false, point = false;
        for (; p < e && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                point = true;
                continue;
            }
            if (!significant && *p == '0') {
                if (point) --lead;
                continue;
            }
            if (!significant) significant = true;
            if (!point) ++lead;
        }
        if (!significant) return -1;
        if (p < e) {
            long x = 0;
            const char* q = p + 1;
            bool neg = q < e && *q == '-';
            if (q < e && (*q == '+' || *q == '-')) ++q;
            // Stops after the value reaches 100000, so a very long exponent cannot overflow `x`.
            for (; q < e && x < 100000; ++q) x = x * 10 + (*q - '0');
            exponent = neg ? -x : x;
        }
        return lead + exponent;
    }

    std::string_view s_;
    int maxDepth_;
    size_t pos_ = 0;
    std::vector<char> stack_;
};

}  // namespace

// The visitor is empty because only the verdict counts here.
std::optional<JsonScanner::Fault> JsonScanner::FindFault(std::string_view text, int maxDepth) {
    return Walker(text, maxDepth).Run([](size_t) {});
}

// The huge depth limit in effect switches that check off. The fault is dropped, so an invalid text
// yields the offsets up to and including the value where the walk stopped.
std::vector<uint32_t> JsonScanner::ValueOffsets(std::string_view text) {
    std::vector<uint32_t> offsets;
    Walker(text, 1 << 30).Run([&](size_t at) { offsets.push_back(static_cast<uint32_t>(at)); });
    return offsets;
}

// Takes the run of characters that can occur in a number and checks no grammar. That is enough in
// valid JSON, where a number is followed by whitespace, a comma, a bracket or the end. An offset
// beyond the text makes `substr` throw.
std::string_view JsonScanner::NumberAt(std::string_view text, size_t offset) {
    size_t end = offset;
    while (end < text.size() && (IsDigit(text[end]) || text[end] == '-' || text[end] == '+' ||
                                 text[end] == '.' || text[end] == 'e' || text[end] == 'E'))
        ++end;
    return text.substr(offset, end - offset);
}

std::optional<size_t> JsonScanner::FindInvalidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // `min` is the smallest code point that needs this many bytes. The bytes C0 AF decode to
        // 0x2F, below 0x80, so they are refused as overlong.
        size_t len = 0;
        uint32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            return i;
        }
        // Must come before the continuation bytes are read, or a sequence cut off by the end of
        // the text would be read out of bounds.
        if (i + len > n) return i;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Also stops F4 90 80 80, which decodes to 0x110000. The offset returned is that of the
        // lead byte, not of the byte that broke the rule.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return std::nullopt;
}

}  // namespace platform
