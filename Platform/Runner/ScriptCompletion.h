// `ScriptCompletion`: what Tab offers at the interactive prompt, for the word under the cursor:
// command verbs, then a verb's forms, object paths (children of the part typed so far, '/' after
// an object that has children), `<Type>.` for the components of the object before it (or every
// static-member type when no object comes first) and the type's members. Paths with spaces are
// offered in double quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

class ScriptCompletion {
public:
    struct Result {
        size_t start = 0;                     // where the word being completed begins in the line
        std::vector<std::string> candidates;  // each replaces the line from `start` to the cursor
    };
    // `line` is the text before the cursor.
    static Result Complete(World* world, std::string_view line);
    // The longest prefix every candidate shares.
    static std::string CommonPrefix(const std::vector<std::string>& candidates);
};

}  // namespace platform
