#include "Platform/Dialogue/DialogueDatabase.h"

#include <charconv>

#include "Platform/Files/Files.h"
#include "Platform/Json/FieldReader.h"
#include "Platform/Json/Json.h"

namespace platform::dialogue {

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

// The checks after the read, each naming the entry and its place in the file.
class EntryCheck {
public:
    EntryCheck(const JsonDocument& doc, const JsonValue& root) : doc_(doc), root_(root) {}

    // The node the record reader read as element `index` of the list `key` in `parent` (it
    // skipped null elements); `parent` itself when there is none.
    static const JsonValue& Entry(const JsonValue& parent, const char* key, size_t index) {
        const JsonValue* list = parent.Find(key);
        size_t n = 0;
        if (list)
            for (const JsonValue& item : list->items())
                if (!item.IsNull() && n++ == index) return item;
        return parent;
    }
    DataError Fail(const JsonValue& entry, std::string path, const char* member, std::string message) const {
        const JsonValue* at = member ? entry.Find(member) : nullptr;
        DataError e = doc_.ErrorAt(at ? *at : entry, std::move(message));
        e.path = std::move(path) + (member ? std::string(".") + member : "");
        return e;
    }
    DataError Fail(const char* key, size_t index, const char* member, std::string message) const {
        return Fail(Entry(root_, key, index), Path(key, index), member, std::move(message));
    }
    static std::string Path(const char* key, size_t index) {
        return std::string(key) + "[" + std::to_string(index) + "]";
    }
    const JsonValue& root() const { return root_; }

private:
    const JsonDocument& doc_;
    const JsonValue& root_;
};

Status CheckEntries(const DialogueDatabase& db, const EntryCheck& check) {
    for (size_t i = 0; i < db.variables.size(); ++i) {
        const DialogueDatabase::VariableEntry& v = db.variables[i];
        if (v.name.empty()) return check.Fail("variables", i, nullptr, "the variable has no name");
        if (!v.Initial())
            return check.Fail("variables", i, "value",
                              "\"" + v.name + "\": value '" + v.value + "' is not of type '" + v.type +
                                  "' (Boolean, Number or Text)");
    }
    for (size_t i = 0; i < db.quests.size(); ++i) {
        const DialogueDatabase::QuestEntry& q = db.quests[i];
        if (q.name.empty()) return check.Fail("quests", i, nullptr, "the quest has no name");
        if (!ParseQuestState(q.state))
            return check.Fail("quests", i, "state", "\"" + q.name + "\": unknown state '" + q.state + "'");
    }
    for (size_t i = 0; i < db.conversations.size(); ++i) {
        const DialogueDatabase::ConversationEntry& c = db.conversations[i];
        if (c.title.empty()) return check.Fail("conversations", i, nullptr, "the conversation has no title");
        const JsonValue& entry = EntryCheck::Entry(check.root(), "conversations", i);
        for (size_t j = 0; j < c.lines.size(); ++j) {
            const float s = c.lines[j].seconds;
            if (!(s >= 0 && s <= DialogueDatabase::Line::kMaxSeconds))
                return check.Fail(EntryCheck::Entry(entry, "lines", j),
                                  EntryCheck::Path("conversations", i) + "." + EntryCheck::Path("lines", j),
                                  "seconds",
                                  Json::NumberText(s) + " is not a number of seconds from 0 to 600");
        }
    }
    return {};
}

}  // namespace

Result<DialogueDatabase> DialogueDatabase::FromText(std::string_view text, const std::string& displayName) {
    Result<JsonDocument> doc = JsonDocument::Parse(text);
    if (!doc) return std::move(doc.error().InFile(displayName));
    FieldRules rules = FieldRules::Records();
    rules.scalarsAsText = true;
    DialogueDatabase db;
    const JsonValue& root = doc->root();
    Status read = FieldReader(*doc, rules).ReadRecord(root, TypeOf<DialogueDatabase>(), &db);
    if (read) read = CheckEntries(db, EntryCheck(*doc, root));
    if (!read) return std::move(read.error().InFile(displayName));
    return db;
}

Result<DialogueDatabase> DialogueDatabase::Load(const std::string& path, const std::string& displayName) {
    auto text = Files::ReadFileAt(path);
    if (!text) return DataError("the file cannot be read").InFile(displayName);
    return FromText(*text, displayName);
}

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
PLATFORM_REGISTER_TYPE(VariableEntry, "Dialogue.DialogueDatabase.VariableEntry")
PLATFORM_REGISTER_TYPE(QuestEntry, "Dialogue.DialogueDatabase.QuestEntry")
PLATFORM_REGISTER_TYPE(ConversationEntry, "Dialogue.DialogueDatabase.ConversationEntry")
PLATFORM_REGISTER_TYPE(ConversationLine, "Dialogue.DialogueDatabase.Line")
PLATFORM_REGISTER_TYPE(DialogueDatabase, "Dialogue.DialogueDatabase")

}  // namespace platform::dialogue
