/*
 * Maps quest states to their texts and back through one table, `kNames`. The two text functions
 * search it by state and the parser searches it by text, so a new state needs a row here as well
 * as an enum value.
 */
#include "Platform/Dialogue/QuestState.h"

#include <array>

namespace platform::dialogue {

namespace {
struct Names {
    QuestState state;
    const char* lua;
    const char* display;
};
constexpr std::array<Names, 4> kNames{{{QuestState::Unassigned, "unassigned", "Unassigned"},
                                       {QuestState::Active, "active", "Active"},
                                       {QuestState::Success, "success", "Success"},
                                       {QuestState::Failure, "failure", "Failure"}}};

// Folds just A-Z, so the result does not depend on the locale; bytes outside ASCII must match
// exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}
}  // namespace

const char* QuestStateLuaText(QuestState state) {
    for (const auto& n : kNames)
        if (n.state == state) return n.lua;
    return "unassigned";
}

const char* QuestStateName(QuestState state) {
    for (const auto& n : kNames)
        if (n.state == state) return n.display;
    return "Unassigned";
}

std::optional<QuestState> ParseQuestState(std::string_view text) {
    // Comparing with the `lua` column alone also accepts display names, since the two differ only
    // in letter case.
    for (const auto& n : kNames)
        if (EqualsIgnoreCase(text, n.lua)) return n.state;
    // The digit is cast straight to the enum, so "2" gives `Success`; this relies on the
    // enumerators keeping the values 0 to 3.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return static_cast<QuestState>(text[0] - '0');
    return std::nullopt;
}

}  // namespace platform::dialogue
