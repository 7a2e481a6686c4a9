/*
 * Converts the dialogue state, its variables and quests, to a record text and back. Encoding
 * stores a kind mark beside each variable, since the text alone cannot tell the integer 5 from the
 * string "5", and decoding picks the reader by that mark. Decoding fills a local result and hands
 * it over only after the last record has passed, so the caller never gets part of a state.
 */
#include "Platform/Dialogue/DialogueSaveData.h"

#include <charconv>
#include <set>

#include "Platform/Dialogue/RecordText.h"

namespace platform::dialogue {

namespace {
// A number must use up its whole text: as kind "i", "5" passes and "5.0" is refused, because the
// parse stops at the point.
std::optional<LuaValue> ReadValue(std::string_view kind, const std::string& text) {
    const char* b = text.data();
    const char* e = text.data() + text.size();
    if (kind == "b") {
        if (text == "true") return LuaValue(true);
        if (text == "false") return LuaValue(false);
        return std::nullopt;
    }
    if (kind == "i") {
        int64_t v = 0;
        auto r = std::from_chars(b, e, v);
        if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
        return LuaValue(v);
    }
    if (kind == "f") {
        double v = 0;
        auto r = std::from_chars(b, e, v);
        if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
        return LuaValue(v);
    }
    if (kind == "s") return LuaValue(text);
    return std::nullopt;
}

// The marks must match those in ReadValue, or a save could not be decoded. Nil has no mark; Encode
// leaves such variables out.
const char* KindText(const LuaValue& v) {
    switch (v.kind()) {
        case LuaValue::Kind::Boolean:
            return "b";
        case LuaValue::Kind::Integer:
            return "i";
        case LuaValue::Kind::Number:
            return "f";
        case LuaValue::Kind::String:
            return "s";
        case LuaValue::Kind::Nil:
            break;
    }
    return nullptr;
}
}  // namespace

std::string DialogueSaveData::Encode() const {
    RecordText out(kMagic, kVersion);
    for (const auto& [name, value] : variables) {
        const char* kind = KindText(value);
        if (!kind) continue;
        out.Add("v", {name, kind, value.ToText()});
    }
    for (const auto& [name, state] : quests) out.Add("q", {name, QuestStateLuaText(state)});
    return out.Finish();
}

std::optional<DialogueSaveData> DialogueSaveData::Decode(std::string_view text, std::string& error) {
    auto parsed = RecordText::Parse(text, kMagic, kVersion);
    if (!parsed.document) {
        error = parsed.error;
        return std::nullopt;
    }
    DialogueSaveData data;
    std::set<std::string> seenVariables, seenQuests;
    for (const auto& rec : parsed.document->records) {
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(rec.line) + ": " + why;
            return std::nullopt;
        };
        if (rec.tag == "v") {
            if (rec.fields.size() != 3) return fail("a variable needs a name, a kind and a value");
            auto value = ReadValue(rec.fields[1], rec.fields[2]);
            if (!value) return fail("bad value for variable '" + rec.fields[0] + "'");
            // Names are tracked per record type, so a variable and a quest may share one.
            if (!seenVariables.insert(rec.fields[0]).second)
                return fail("variable '" + rec.fields[0] + "' twice");
            data.variables.emplace_back(rec.fields[0], std::move(*value));
        } else if (rec.tag == "q") {
            if (rec.fields.size() != 2) return fail("a quest needs a name and a state");
            auto state = ParseQuestState(rec.fields[1]);
            // The text must also be the exact spelling that Encode writes for the parsed state.
            if (!state || rec.fields[1] != QuestStateLuaText(*state))
                return fail("bad state for quest '" + rec.fields[0] + "'");
            if (!seenQuests.insert(rec.fields[0]).second) return fail("quest '" + rec.fields[0] + "' twice");
            data.quests.emplace_back(rec.fields[0], *state);
        } else {
            return fail("unknown record '" + rec.tag + "'");
        }
    }
    return data;
}

}  // namespace platform::dialogue
