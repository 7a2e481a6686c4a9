// Quest states of the dialogue package. In Lua a quest is `Quest["Name"].State`, one of the texts
// "unassigned", "active", "success" and "failure"; a quest that was never set reads `Unassigned`.
#pragma once

#include <optional>
#include <string_view>

namespace platform::dialogue {

enum class QuestState { Unassigned = 0, Active = 1, Success = 2, Failure = 3 };

// The Lua text of a state ("active").
const char* QuestStateLuaText(QuestState state);
// The display name of a state ("Active").
const char* QuestStateName(QuestState state);
// Either form, any letter case, or the number 0..3; nullopt for anything else.
std::optional<QuestState> ParseQuestState(std::string_view text);

}  // namespace platform::dialogue
