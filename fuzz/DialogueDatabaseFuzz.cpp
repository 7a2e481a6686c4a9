// The dialogue database file ("Dialogue/Database.json") on any bytes: it reads or is refused with
// the file's name in the message, never crashes or hangs, and what it reads keeps its rules:
// every entry named, every value of its type, every line shown for 0 to 600 seconds; written back
// as its record, it reads to the same database, byte for byte again.
#include <cmath>

#include "FuzzSupport.h"
#include "Platform/Dialogue/DialogueDatabase.h"
#include "Platform/Json/Json.h"

using platform::dialogue::DialogueDatabase;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto loaded = DialogueDatabase::FromText(fuzz::AsText(data, size), "Database.json");
    if (!loaded) {
        fuzz::Require(loaded.error().file == "Database.json", "a refusal names the file");
        return 0;
    }
    for (const auto& v : loaded->variables)
        fuzz::Require(!v.name.empty() && v.Initial().has_value(), "a variable is named and of its type");
    for (const auto& q : loaded->quests) fuzz::Require(!q.name.empty(), "a quest is named");
    for (const auto& c : loaded->conversations) {
        fuzz::Require(!c.title.empty(), "a conversation has a title");
        for (const auto& line : c.lines)
            fuzz::Require(line.seconds >= 0 && line.seconds <= DialogueDatabase::Line::kMaxSeconds,
                          "a line lasts 0 to 600 seconds");
    }
    const platform::Result<std::string> first = platform::Json::ToJson(*loaded);
    fuzz::Require(first.ok(), "an accepted database could not be written");
    auto again = DialogueDatabase::FromText(*first, "Database.json");
    fuzz::Require(again.ok(), "a written database was refused");
    fuzz::Require(platform::Json::ToJson(*again).value_or({}) == *first,
                  "write, read, write changed the bytes");
    return 0;
}
