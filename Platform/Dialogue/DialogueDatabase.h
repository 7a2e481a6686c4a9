// `DialogueDatabase` ("Dialogue.DialogueDatabase"): the designer's starting data of the dialogue
// package: variables with their initial values, quests with their initial states, and the titles
// of the conversations that triggers may start. The game's database is the JSON file
// "Dialogue/Database.json" in the assets folder:
//
//     { "name": "Main",
//       "variables": [ { "name": "WorldReady", "type": "Boolean", "value": "true" },
//                      { "name": "Gold", "type": "Number", "value": "0" },
//                      { "name": "Greeting", "type": "Text", "value": "Hello" } ],
//       "quests": [ { "name": "FindTheSword", "state": "Unassigned", "title": "Find the sword" } ],
//       "conversations": [ { "title": "Blacksmith",
//                            "lines": [ { "actor": "Blacksmith", "text": "Welcome.", "seconds": 3 } ] } ] }
//
// A conversation's lines are shown one after the other, each for its `seconds` (a number from 0
// to 600, 3 when left out); after the last one the conversation ends. A conversation without
// lines runs until something stops it.
// A "Number" value is read as a Lua integer when it is a whole decimal number, else as a float.
// A file that cannot be read is reported with its name and the place (`Load`).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Dialogue/LuaValue.h"
#include "Platform/Dialogue/QuestState.h"

namespace platform::dialogue {

struct DialogueDatabaseLoad;

struct DialogueDatabase {
    PLATFORM_RECORD(DialogueDatabase)

    struct VariableEntry {
        PLATFORM_RECORD(VariableEntry)
        std::string name;
        std::string type = "Boolean";  // "Boolean", "Number" or "Text"
        std::string value;
        // The initial value; nullopt when `value` does not fit `type`.
        std::optional<LuaValue> Initial() const;
    };
    struct QuestEntry {
        PLATFORM_RECORD(QuestEntry)
        std::string name;
        std::string state = "Unassigned";
        std::string title;  // shown by the quest tracker; the name when blank
    };
    struct Line {
        PLATFORM_RECORD(Line)
        static constexpr float kMaxSeconds = 600.0f;
        std::string actor;  // who speaks; the conversation's title when blank
        std::string text;
        float seconds = 3.0f;
    };
    struct ConversationEntry {
        PLATFORM_RECORD(ConversationEntry)
        std::string title;
        std::vector<Line> lines;
    };

    std::string name;
    std::vector<VariableEntry> variables;
    std::vector<QuestEntry> quests;
    std::vector<ConversationEntry> conversations;

    using LoadResult = DialogueDatabaseLoad;
    // Reads a database file given by its full path; `displayName` names it in errors.
    static LoadResult Load(const std::string& path, const std::string& displayName);
    // Reads a database from JSON text; entries whose value does not fit their type, or whose
    // name is blank, are errors naming the entry.
    static LoadResult FromText(std::string_view text, const std::string& displayName);
};

struct DialogueDatabaseLoad {
    std::optional<DialogueDatabase> database;
    std::string error;  // names the file and the place
};

}  // namespace platform::dialogue
