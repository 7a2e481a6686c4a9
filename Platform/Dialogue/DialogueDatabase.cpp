/*
 * Turns the JSON text of a dialogue database into checked records and describes those records to
 * the type system. Loading parses the text, then fills a local database section by section: its
 * name, variables, quests and conversations. The first entry that does not fit ends the run with
 * one error text that names its place, and the half-filled database is dropped, so a result holds
 * either a database or an error. Variable values and quest states are only tested here; they stay
 * stored as text and are converted again when they are applied.
 */
#include "Platform/Dialogue/DialogueDatabase.h"

#include <charconv>

#include "Platform/Files/Files.h"
#include "Platform/Json/JsonValue.h"

namespace platform::dialogue {

// Converts anew on each call. Type names match by exact case, so "number" gives nullopt. An empty
// value stands for false, 0 or the empty text, according to the type.
std::optional<LuaValue> DialogueDatabase::VariableEntry::Initial() const {
    if (type == "Boolean") {
        if (value == "true" || value == "True") return LuaValue(true);
        if (value == "false" || value == "False" || value.empty()) return LuaValue(false);
        return std::nullopt;
    }
    if (type == "Number") {
        if (value.empty()) return LuaValue(int64_t{0});
        const char* b = value.data();
        const char* e = b + value.size();
        int64_t i = 0;
        // The integer form is tried first and must use up the whole text: "12" gives the integer
        // 12, while "1.5" stops at the point and goes on to the float. "9223372036854775808", one
        // past the int64 range, also becomes a float. "12 gold" fits neither form and gives
        // nullopt.
        auto ri = std::from_chars(b, e, i);
        if (ri.ec == std::errc() && ri.ptr == e) return LuaValue(i);
        double d = 0;
        auto rd = std::from_chars(b, e, d);
        if (rd.ec == std::errc() && rd.ptr == e) return LuaValue(d);
        return std::nullopt;
    }
    if (type == "Text") return LuaValue(value);
    return std::nullopt;
}

namespace {
// Reads the string members of an object entry into fields; a member of another type is an error.
bool ReadStrings(const JsonValue& entry, const std::string& place,
                 std::initializer_list<std::pair<const char*, std::string*>> fields, std::string& error) {
    if (!entry.IsObject()) {
        error = place + " is not an object";
        return false;
    }
    for (const auto& [key, target] : fields) {
        const JsonValue* v = entry.Find(key);
        // A missing or null member leaves its target alone, which keeps the record's default, such
        // as type "Boolean" or state "Unassigned".
        if (!v || v->IsNull()) continue;
        // Numbers and bools are taken as text too, so a variable's value may be written as 5 or
        // true without quotes.
        if (v->type() == JsonValue::Type::String || v->type() == JsonValue::Type::Number) {
            *target = v->text();
        } else if (v->type() == JsonValue::Type::Bool) {
            *target = v->AsBool() ? "true" : "false";
        } else {
            error = place + "." + key + " is not a text";
            return false;
        }
    }
    return true;
}

// The seconds pass through a string, so that a JSON number and a quoted one are read alike, and a
// missing one, which keeps the default, can be told from 0.
bool ReadLine(const JsonValue& v, const std::string& place, DialogueDatabase::Line& line, std::string& why) {
    std::string seconds;
    if (!ReadStrings(v, place, {{"actor", &line.actor}, {"text", &line.text}, {"seconds", &seconds}}, why))
        return false;
    if (seconds.empty()) return true;
    double d = 0;
    auto r = std::from_chars(seconds.data(), seconds.data() + seconds.size(), d);
    // The test is written as !(d >= 0) because a NaN, which from_chars reads from "nan", fails
    // every comparison and would slip past d < 0. The upper bound also stops infinity. 0 and 600
    // themselves pass.
    if (r.ec != std::errc() || r.ptr != seconds.data() + seconds.size() || !(d >= 0) ||
        d > DialogueDatabase::Line::kMaxSeconds) {
        why = place + ".seconds: '" + seconds + "' is not a number of seconds from 0 to 600";
        return false;
    }
    line.seconds = static_cast<float>(d);
    return true;
}

// A missing or null list counts as empty. Each entry starts from its record's defaults, and the
// reader is given its place for error texts, such as quests[2] for the third quest. On failure the
// entries read before it stay in the output, so the caller has to discard them.
template <class Entry, class ReadFn>
bool ReadList(const JsonValue& root, const char* key, std::vector<Entry>& out, std::string& error,
              ReadFn read) {
    const JsonValue* list = root.Find(key);
    if (!list || list->IsNull()) return true;
    if (list->type() != JsonValue::Type::Array) {
        error = std::string(key) + " is not a list";
        return false;
    }
    for (size_t i = 0; i < list->items().size(); ++i) {
        Entry e;
        std::string place = std::string(key) + "[" + std::to_string(i) + "]";
        if (!read(list->items()[i], place, e, error)) return false;
        out.push_back(std::move(e));
    }
    return true;
}
}  // namespace

DialogueDatabase::LoadResult DialogueDatabase::FromText(std::string_view text,
                                                        const std::string& displayName) {
    LoadResult result;
    JsonValue root;
    JsonError err = JsonValue::Parse(text, root);
    if (err == JsonError::None && !root.IsObject()) err = JsonError::NotAnObject;
    if (err != JsonError::None) {
        result.error = displayName + ": " + JsonErrorText(err);
        return result;
    }
    DialogueDatabase db;
    std::string error;
    // The chain stops at the first failure. The readers below rely on this: the error text is
    // still empty when each of them starts, so an empty text at their end means that the entry is
    // good.
    bool ok =
        ReadStrings(root, "the database", {{"name", &db.name}}, error) &&
        ReadList(
            root, "variables", db.variables, error,
            [](const JsonValue& v, const std::string& place, VariableEntry& e, std::string& why) {
                if (!ReadStrings(v, place, {{"name", &e.name}, {"type", &e.type}, {"value", &e.value}}, why))
                    return false;
                if (e.name.empty())
                    why = place + " has no name";
                else if (!e.Initial())
                    why = place + " (\"" + e.name + "\"): value '" + e.value + "' is not of type '" + e.type +
                          "' (Boolean, Number or Text)";
                return why.empty();
            }) &&
        ReadList(root, "quests", db.quests, error,
                 [](const JsonValue& v, const std::string& place, QuestEntry& e, std::string& why) {
                     if (!ReadStrings(v, place, {{"name", &e.name}, {"state", &e.state}, {"title", &e.title}},
                                      why))
                         return false;
                     if (e.name.empty())
                         why = place + " has no name";
                     else if (!ParseQuestState(e.state))
                         why = place + " (\"" + e.name + "\"): unknown state '" + e.state + "'";
                     return why.empty();
                 }) &&
        ReadList(root, "conversations", db.conversations, error,
                 [](const JsonValue& v, const std::string& place, ConversationEntry& e, std::string& why) {
                     if (!ReadStrings(v, place, {{"title", &e.title}}, why)) return false;
                     if (e.title.empty()) {
                         why = place + " has no title";
                         return false;
                     }
                     // The inner list knows only its own place. The prefix turns
                     // "lines[1].seconds: ..." into "conversations[0].lines[1].seconds: ...".
                     if (!ReadList(v, "lines", e.lines, why, ReadLine)) why = place + "." + why;
                     return why.empty();
                 });
    if (!ok) {
        result.error = displayName + ": " + error;
        return result;
    }
    result.database = std::move(db);
    return result;
}

DialogueDatabase::LoadResult DialogueDatabase::Load(const std::string& path, const std::string& displayName) {
    auto text = Files::ReadFileAt(path);
    if (!text) {
        LoadResult r;
        r.error = displayName + ": cannot be read";
        return r;
    }
    return FromText(*text, displayName);
}

// The field names equal the JSON keys, but FromText keeps its own key lists: a field added here is
// not read from the database file until it is added there too.
void DialogueDatabase::VariableEntry::Reflect(TypeBuilder<VariableEntry>& b) {
    b.Flags(kTypeSerializable)
        .Field("name", &VariableEntry::name)
        .Field("type", &VariableEntry::type)
        .Field("value", &VariableEntry::value);
}
void DialogueDatabase::QuestEntry::Reflect(TypeBuilder<QuestEntry>& b) {
    b.Flags(kTypeSerializable)
        .Field("name", &QuestEntry::name)
        .Field("state", &QuestEntry::state)
        .Field("title", &QuestEntry::title);
}
void DialogueDatabase::Line::Reflect(TypeBuilder<Line>& b) {
    b.Flags(kTypeSerializable)
        .Field("actor", &Line::actor)
        .Field("text", &Line::text)
        .Field("seconds", &Line::seconds);
}
void DialogueDatabase::ConversationEntry::Reflect(TypeBuilder<ConversationEntry>& b) {
    b.Flags(kTypeSerializable)
        .Field("title", &ConversationEntry::title)
        .Field("lines", &ConversationEntry::lines);
}
void DialogueDatabase::Reflect(TypeBuilder<DialogueDatabase>& b) {
    b.Flags(kTypeSerializable)
        .Field("name", &DialogueDatabase::name)
        .Field("variables", &DialogueDatabase::variables)
        .Field("quests", &DialogueDatabase::quests)
        .Field("conversations", &DialogueDatabase::conversations);
}

using VariableEntry = DialogueDatabase::VariableEntry;
using QuestEntry = DialogueDatabase::QuestEntry;
using ConversationEntry = DialogueDatabase::ConversationEntry;
using ConversationLine = DialogueDatabase::Line;
// The nested records are registered through the aliases above, while their registered names keep
// the path of the enclosing type.
PLATFORM_REGISTER_TYPE(VariableEntry, "Dialogue.DialogueDatabase.VariableEntry")
PLATFORM_REGISTER_TYPE(QuestEntry, "Dialogue.DialogueDatabase.QuestEntry")
PLATFORM_REGISTER_TYPE(ConversationEntry, "Dialogue.DialogueDatabase.ConversationEntry")
PLATFORM_REGISTER_TYPE(ConversationLine, "Dialogue.DialogueDatabase.Line")
PLATFORM_REGISTER_TYPE(DialogueDatabase, "Dialogue.DialogueDatabase")

}  // namespace platform::dialogue
