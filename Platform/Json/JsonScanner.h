// `JsonScanner`: a strict JSON scanner over raw text, for what the parser does not say: where a
// refused text goes wrong and what was expected there, and where each value of an accepted text
// starts. It builds nothing and keeps no stack on the call stack (any nesting is safe); the
// documents use it only after the parser has given its verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonScanner {
public:
    struct Fault {
        size_t offset = 0;     // byte offset of the fault
        std::string expected;  // "expected ',' or '}' after a member", ...
        bool tooDeep = false;  // the fault is the nesting limit
    };

    // The first place where `text` is not JSON: the grammar, string escapes and control
    // characters, number forms and numbers beyond 64-bit integers or doubles, and more than
    // `maxDepth` nested objects and arrays. UTF-8 is not checked here (`FindInvalidUtf8`).
    static std::optional<Fault> FindFault(std::string_view text, int maxDepth);
    // The offset of the first byte that is not part of valid UTF-8 (overlong forms and encoded
    // surrogates included); nullopt for valid text.
    static std::optional<size_t> FindInvalidUtf8(std::string_view text);
    // The offset of every value of a valid text, in document order (pre-order).
    static std::vector<uint32_t> ValueOffsets(std::string_view text);
    // The text of the number starting at `offset`.
    static std::string_view NumberAt(std::string_view text, size_t offset);
};

}  // namespace platform
