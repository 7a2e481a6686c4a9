// The dialogue database file ("Dialogue/Database.json") on any bytes: it reads or is refused with
// the file's name in the message, never crashes or hangs, and what it reads keeps its rules:
// every entry named, every value of its type, every line shown for 0 to 600 seconds.
#include <cmath>

#include "FuzzSupport.h"
#include "Platform/Dialogue/DialogueDatabase.h"

using platform::dialogue::DialogueDatabase;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto loaded = DialogueDatabase::FromText(fuzz::AsText(data, size), "Database.json");
    if (!loaded.database) {
        fuzz::Require(loaded.error.rfind("Database.json: ", 0) == 0, "a refusal names the file");
        return 0;
    }
    for (const auto& v : loaded.database->variables)
        fuzz::Require(!v.name.empty() && v.Initial().has_value(), "a variable is named and of its type");
    for (const auto& q : loaded.database->quests) fuzz::Require(!q.name.empty(), "a quest is named");
    for (const auto& c : loaded.database->conversations) {
        fuzz::Require(!c.title.empty(), "a conversation has a title");
        for (const auto& line : c.lines)
            fuzz::Require(line.seconds >= 0 && line.seconds <= DialogueDatabase::Line::kMaxSeconds,
                          "a line lasts 0 to 600 seconds");
    }
    return 0;
}
