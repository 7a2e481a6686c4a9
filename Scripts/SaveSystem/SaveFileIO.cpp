/*
 * Turns records into JSON text and back and moves that text through `Files`. Both write paths, the
 * general writer and the hand-built `SaveText`, end in `WriteTextOrLog`. Reads go through
 * `ReadFileWith`, which sorts failures into outcomes and hands the text to a parser.
 * `ParseLoadedSave` first tries views into the parsed document and falls back to the general
 * reader. `SaveText` and `ViewObjects` spell out field names by hand, so changes to the save
 * record may have to be carried into them.
 */
#include "Scripts/SaveSystem/SaveFileIO.h"

#include <cmath>
#include <limits>

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"
#include "Platform/Json/FieldReader.h"

using namespace platform;

namespace RPG::SaveSystem {

std::string SaveFileIO::PathOf(std::string_view fileName) {
    if (auto path = Files::PathOf(fileName)) return *path;
    return std::string(fileName);
}

bool SaveFileIO::WriteRecord(std::string_view fileName, const TypeInfo* type, const void* record,
                             bool indented, std::string_view tag) {
    return WriteTextOrLog(fileName, Json::Write(type, record, indented), tag);
}

bool SaveFileIO::WriteSave(std::string_view fileName, const RpgGameSaveData& record, bool indented,
                           std::string_view tag) {
    return WriteTextOrLog(fileName, SaveText(record, indented), tag);
}

bool SaveFileIO::WriteTextOrLog(std::string_view fileName, const Result<std::string>& json,
                                std::string_view tag) {
    // A failed conversion returns before the file is touched, so the previous save stays in place.
    if (!json.ok()) {
        Log::Error("{0} Could not write {1}: {2}", tag, PathOf(fileName), json.error().message);
        return false;
    }
    if (Status written = Files::WriteText(fileName, *json); !written) {
        Log::Error("{0} Could not write {1}: {2}", tag, PathOf(fileName), written.error().message);
        return false;
    }
    return true;
}

namespace {
using ObjectRecord = RpgGameSaveData::ObjectRecord;

// The file's text handed to `parse`, and what came of it.
template <class Parse>
ReadOutcome ReadFileWith(std::string_view fileName, std::string* why, Parse&& parse) {
    // A missing file leaves `why` untouched. Only the two failures below fill it, and only when
    // the caller passed a pointer.
    if (!Files::Exists(fileName)) return ReadOutcome::Missing;
    Result<std::string> text = Files::ReadText(fileName);
    if (!text) {
        if (why) *why = text.error().message;
        return ReadOutcome::Unreadable;
    }
    // The text is moved so that the parser can keep the buffer: `ParseLoadedSave` passes it on to
    // the document that its views point into.
    if (Status read = parse(std::move(*text)); !read) {
        if (why) *why = read.error().ToString();
        return ReadOutcome::Invalid;
    }
    return ReadOutcome::Ok;
}

static_assert(Files::kReadPadding >= JsonDocument::kPadding, "a read save is parsed where it is");

// The records of `list` (the "objects" member, or null when there is none) as views, when each is
// an object whose fields are strings or null, as the record reader would read them: a missing
// field is blank, null reads blank, the last of a repeated key wins, other keys are ignored.
// False for anything else, which the general reader then reads (or refuses) itself.
bool ViewObjects(const JsonValue* list, std::vector<LoadedSave::Object>& out) {
    // A false return can leave entries from earlier items in `out`, so the caller has to clear it
    // before falling back.
    out.clear();
    if (!list) return true;
    if (!list->IsArray()) return false;
    out.reserve(list->items().size());
    for (const JsonValue& item : list->items()) {
        if (!item.IsObject()) return false;
        LoadedSave::Object& o = out.emplace_back();
        for (const JsonValue& m : item.members()) {
            const std::string_view key = m.key();
            std::string_view* field = key == "id"              ? &o.id
                                      : key == "componentType" ? &o.componentType
                                      : key == "jsonState"     ? &o.jsonState
                                                               : nullptr;
            // Unknown keys are skipped before the type check, so an extra number does no harm,
            // while a number under "id" makes the whole list unfit for views.
            if (!field) continue;
            if (!m.IsString() && !m.IsNull()) return false;
            *field = m.AsString();
        }
    }
    return true;
}

}  // namespace

ReadOutcome SaveFileIO::ReadRecord(std::string_view fileName, const TypeInfo* type, void* record,
                                   std::string* why) {
    return ReadFileWith(fileName, why, [&](std::string text) { return Json::Read(text, type, record); });
}

Status SaveFileIO::ParseSave(std::string_view text, RpgGameSaveData& record) {
    return Json::FromJson(text, record);
}

Status SaveFileIO::ParseLoadedSave(std::string text, LoadedSave& save) {
    save.data = RpgGameSaveData();
    // The old views go before `Reparse` replaces the text they point into. If parsing then fails,
    // `save` holds no records from an earlier use.
    save.objects.clear();
    if (Status parsed = save.document.Reparse(std::move(text)); !parsed) return parsed;
    const JsonValue& root = save.document.root();
    const TypeInfo* type = TypeOf<RpgGameSaveData>();
    FieldReader reader(save.document, FieldRules::Records());
    // The order matters: `Find` is asked only of an object, and `data` is filled only once the
    // views are known to fit. Naming "objects" keeps the reader from copying that list as well.
    if (root.IsObject() && ViewObjects(root.Find("objects"), save.objects) &&
        reader.ReadRecord(root, type, &save.data, "objects"))
        return {};
    // `data` is as it was made: a failed read puts every field back.
    save.objects.clear();
    if (Status read = reader.ReadRecord(root, type, &save.data); !read) return read;
    // These views point at strings owned by `data.objects`, so that vector must not be changed
    // while `objects` is in use.
    save.objects.reserve(save.data.objects.size());
    for (const ObjectRecord& r : save.data.objects)
        save.objects.push_back({r.id, r.componentType, r.jsonState});
    return {};
}

ReadOutcome SaveFileIO::LoadSave(std::string_view fileName, LoadedSave& save, std::string* why) {
    return ReadFileWith(fileName, why,
                        [&](std::string text) { return ParseLoadedSave(std::move(text), save); });
}

Result<std::string> SaveFileIO::SaveText(const RpgGameSaveData& record, bool indented) {
    std::string out;
    // A starting size to spare regrowth, not a limit: escapes can make the text longer. One object
    // with an id of 32, a type of 60 and a state of 100 characters gives 256 + 192 + 96 = 544.
    size_t estimate = 256;
    for (const ObjectRecord& r : record.objects)
        estimate += r.id.size() + r.componentType.size() + r.jsonState.size() + 96;
    out.reserve(estimate);
    bool utf8 = true;
    int depth = 0;
    // Starts a new line at the current depth, so depth 2 gives eight spaces. Compact output gets
    // nothing.
    auto line = [&] {
        if (!indented) return;
        out += '\n';
        out.append(static_cast<size_t>(depth) * 4, ' ');
    };
    // Names are written without escaping, so pass only plain literals.
    auto key = [&](std::string_view name, bool first) {
        if (!first) out += ',';
        line();
        out += '"';
        out += name;
        out += indented ? "\": " : "\":";
    };
    // `AppendString` stands left of `&&` so that it runs for every string, while one failure still
    // keeps `utf8` false to the end.
    auto text = [&](const std::string& s) { utf8 = Json::AppendString(out, s) && utf8; };
    auto open = [&](char c) {
        out += c;
        ++depth;
    };
    // The depth drops first so that the bracket lines up with the line that opened it. An empty
    // list stays together as `[]`.
    auto close = [&](char c, bool empty) {
        --depth;
        if (!empty) line();
        out += c;
    };

    open('{');
    key("version", true);
    out += std::to_string(record.version);
    key("sceneName", false);
    text(record.sceneName);
    // A null pointer leaves the key out altogether instead of writing null.
    if (record.dialogueSystem) {
        key("dialogueSystem", false);
        open('{');
        key("serialized", true);
        text(record.dialogueSystem->serialized);
        close('}', false);
    }
    key("collectedPickupIDs", false);
    open('[');
    for (size_t i = 0; i < record.collectedPickupIDs.size(); ++i) {
        if (i) out += ',';
        line();
        text(record.collectedPickupIDs[i]);
    }
    close(']', record.collectedPickupIDs.empty());
    key("objects", false);
    open('[');
    for (size_t i = 0; i < record.objects.size(); ++i) {
        const ObjectRecord& r = record.objects[i];
        if (i) out += ',';
        line();
        open('{');
        key("id", true);
        text(r.id);
        key("componentType", false);
        text(r.componentType);
        key("jsonState", false);
        text(r.jsonState);
        close('}', false);
    }
    close(']', record.objects.empty());
    close('}', false);
    // Invalid UTF-8 anywhere discards the finished text and returns an error, which keeps
    // `WriteSave` from replacing the file.
    if (!utf8) return MakeJsonError(JsonError::InvalidUtf8);
    return out;
}

// Unlike `LoadSave`, this copies the object records into `record`, so they do not depend on a
// parsed document.
ReadOutcome SaveFileIO::ReadSave(std::string_view fileName, RpgGameSaveData& record, std::string* why) {
    return Read(fileName, record, why);
}

}  // namespace RPG::SaveSystem
