// `NameSuggestions`: the valid names nearest to a misspelt one, for the messages of the data readers
// and the runner ("unknown command 'sleep'; did you mean 'wait'?"). Nearness is the edit distance
// (insert, delete, replace, swap of neighbours), case-insensitive; a name counts as near when at
// most about a third of its letters differ, or when one name starts with the other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class NameSuggestions {
public:
    // Up to `max` near names, nearest first (ties in the order given).
    static std::vector<std::string> Nearest(std::string_view word, const std::vector<std::string>& names,
                                            size_t max = 3);
    // "; did you mean 'a' or 'b'?" for the near names, then, when there are at most `listUpTo`
    // names, " (one of: a, b, c)"; empty when there is nothing to say.
    static std::string Hint(std::string_view word, const std::vector<std::string>& names,
                            size_t listUpTo = 24);
    static size_t Distance(std::string_view a, std::string_view b);
};

}  // namespace platform
