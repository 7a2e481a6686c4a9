/*
 * Finds the valid names that resemble a mistyped one and words them for an error message. Hint
 * asks Nearest for candidates; Nearest scores each name with Distance, keeps the close ones and
 * sorts them. Letter case is ignored when comparing, but names are returned in their original
 * spelling.
 */
#include "Platform/Core/NameSuggestions.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

char Lower(char c) {
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the unsigned cast.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (prefix.size() > s.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[i]) != Lower(prefix[i])) return false;
    return true;
}

}  // namespace

size_t NameSuggestions::Distance(std::string_view a, std::string_view b) {
    // Optimal string alignment distance; names here are short, so the full table is cheap.
    const size_t n = a.size(), m = b.size();
    std::vector<size_t> d((n + 1) * (m + 1));
    // Cell (i, j) is the distance between the first i characters of a and the first j of b, so row
    // 0 and column 0 are pure inserts and deletes.
    auto at = [&](size_t i, size_t j) -> size_t& { return d[i * (m + 1) + j]; };
    for (size_t i = 0; i <= n; ++i) at(i, 0) = i;
    for (size_t j = 0; j <= m; ++j) at(0, j) = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            size_t v = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Two swapped neighbours cost one edit instead of two replacements: "wiat" is at
            // distance 1 from "wait".
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                v = std::min(v, at(i - 2, j - 2) + 1);
            at(i, j) = v;
        }
    return at(n, m);
}

std::vector<std::string> NameSuggestions::Nearest(std::string_view word,
                                                  const std::vector<std::string>& names, size_t max) {
    struct Candidate {
        size_t distance;
        size_t order;
    };
    std::vector<Candidate> near;
    // The length limit bounds the distance table at 257 by 257 cells per name.
    if (word.empty() || word.size() > 256) return {};
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty() || name.size() > 256) continue;
        // At least one edit is allowed even for very short names; nine letters allow three.
        const size_t limit = std::max<size_t>(1, std::max(word.size(), name.size()) / 3);
        size_t dist = Distance(word, name);
        // A single letter would match every name that starts with it, so prefixes count from two
        // letters.
        const bool prefix =
            word.size() >= 2 && (StartsWithNoCase(name, word) || StartsWithNoCase(word, name));
        // A prefix match beyond the limit is ranked as if at the limit: "he" against "health" is 4
        // edits away with a limit of 2, and is stored as 2.
        if (dist <= limit || prefix) near.push_back({prefix && dist > limit ? limit : dist, i});
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    std::vector<std::string> out;
    for (const Candidate& c : near) {
        if (out.size() >= max) break;
        // Repeated names are dropped here, so they do not use up places in max.
        if (std::find(out.begin(), out.end(), names[c.order]) == out.end()) out.push_back(names[c.order]);
    }
    return out;
}

std::string NameSuggestions::Hint(std::string_view word, const std::vector<std::string>& names,
                                  size_t listUpTo) {
    std::string out;
    std::vector<std::string> near = Nearest(word, names);
    if (!near.empty()) {
        out = "; did you mean ";
        for (size_t i = 0; i < near.size(); ++i) {
            if (i > 0) out += i + 1 == near.size() ? " or " : ", ";
            out.append("'").append(near[i]).append("'");
        }
        out += "?";
    }
    // Independent of the near names: a short list is shown even when nothing resembles the word.
    if (!names.empty() && names.size() <= listUpTo) {
        out += " (one of: ";
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0) out += ", ";
            out += names[i];
        }
        out += ")";
    }
    return out;
}

}  // namespace platform
