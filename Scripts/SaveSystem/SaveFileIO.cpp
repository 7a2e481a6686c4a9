#include "Scripts/SaveSystem/SaveFileIO.h"

#include <simdjson.h>

#include <cmath>
#include <limits>

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"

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

bool SaveFileIO::WriteTextOrLog(std::string_view fileName, const JsonWriteResult& json,
                                std::string_view tag) {
    if (!json.ok()) {
        Log::Error("{0} Could not write {1}: {2}", tag, PathOf(fileName), JsonErrorText(json.error));
        return false;
    }
    FileError err = Files::WriteText(fileName, json.text);
    if (err != FileError::None) {
        Log::Error("{0} Could not write {1}: {2}", tag, PathOf(fileName), FileErrorText(err));
        return false;
    }
    return true;
}

ReadOutcome SaveFileIO::ReadRecord(std::string_view fileName, const TypeInfo* type, void* record,
                                   std::string* why) {
    if (!Files::Exists(fileName)) return ReadOutcome::Missing;
    std::optional<std::string> text = Files::ReadText(fileName);
    if (!text) {
        if (why) *why = "the file cannot be read";
        return ReadOutcome::Unreadable;
    }
    JsonError err = Json::Read(*text, type, record);
    if (err != JsonError::None) {
        if (why) *why = JsonErrorText(err);
        return ReadOutcome::Invalid;
    }
    return ReadOutcome::Ok;
}

namespace {

using simdjson::dom::element;
using ET = simdjson::dom::element_type;
using ObjectRecord = RpgGameSaveData::ObjectRecord;

bool ReadString(element e, std::string& out) {
    if (e.is_null()) {
        out.clear();
        return true;
    }
    std::string_view s;
    if (e.get_string().get(s) != simdjson::SUCCESS) return false;
    out.assign(s);
    return true;
}

JsonError ReadInt(element e, int& out) {
    switch (e.type()) {
        case ET::NULL_VALUE:
            return JsonError::None;
        case ET::INT64: {
            const int64_t v = e.get_int64().value_unsafe();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return JsonError::OutOfRange;
            out = static_cast<int>(v);
            return JsonError::None;
        }
        case ET::UINT64:
            return JsonError::OutOfRange;
        case ET::DOUBLE: {
            const double d = e.get_double().value_unsafe();
            if (d != std::trunc(d)) return JsonError::WrongType;
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                return JsonError::OutOfRange;
            out = static_cast<int>(d);
            return JsonError::None;
        }
        default:
            return JsonError::WrongType;
    }
}

// Reads the members of `e` (an object) with `field(key, value)`; false stops with WrongType.
template <class F>
JsonError ReadObject(element e, F&& field) {
    simdjson::dom::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS) return JsonError::WrongType;
    for (simdjson::dom::key_value_pair kv : o)
        if (JsonError err = field(kv.key, kv.value); err != JsonError::None) return err;
    return JsonError::None;
}

JsonError ReadRecordEntry(element e, ObjectRecord& r) {
    return ReadObject(e, [&r](std::string_view key, element v) {
        std::string* target = key == "id"              ? &r.id
                              : key == "componentType" ? &r.componentType
                              : key == "jsonState"     ? &r.jsonState
                                                       : nullptr;
        if (target && !ReadString(v, *target)) return JsonError::WrongType;
        return JsonError::None;
    });
}

JsonError FromParser(simdjson::error_code e) {
    switch (e) {
        case simdjson::DEPTH_ERROR:
            return JsonError::TooDeep;
        case simdjson::UTF8_ERROR:
            return JsonError::InvalidUtf8;
        case simdjson::NUMBER_ERROR:
        case simdjson::NUMBER_OUT_OF_RANGE:
            return JsonError::BadNumber;
        case simdjson::EMPTY:
            return JsonError::Empty;
        default:
            return JsonError::Syntax;
    }
}

}  // namespace

JsonError SaveFileIO::ParseSave(std::string_view text, RpgGameSaveData& record) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return JsonError::Empty;
    // One parser per thread, kept between loads: setting one up costs about as much as a parse.
    thread_local simdjson::dom::parser parser;
    if (parser.capacity() < text.size() || parser.max_depth() != static_cast<size_t>(Json::kMaxDepth)) {
        if (parser.allocate(text.size(), Json::kMaxDepth) != simdjson::SUCCESS) return JsonError::Syntax;
    }
    simdjson::padded_string padded(text);
    element root;
    if (auto e = parser.parse(padded).get(root); e != simdjson::SUCCESS) return FromParser(e);
    if (root.type() != ET::OBJECT) return JsonError::NotAnObject;

    // Read into a copy: on a failure the caller's record stays as it was.
    RpgGameSaveData d = record;
    JsonError err = ReadObject(root, [&d, &record](std::string_view key, element v) -> JsonError {
        if (key == "version") return ReadInt(v, d.version);
        if (key == "sceneName") return ReadString(v, d.sceneName) ? JsonError::None : JsonError::WrongType;
        if (v.is_null()) return JsonError::None;
        if (key == "dialogueSystem") {
            // Each copy of the key starts from the caller's value, so the last duplicate wins whole.
            auto ds = std::make_shared<DialogueSystemSaveBridge::DSData>(
                record.dialogueSystem ? *record.dialogueSystem : DialogueSystemSaveBridge::DSData{});
            JsonError e = ReadObject(v, [&ds](std::string_view k, element s) {
                if (k == "serialized" && !ReadString(s, ds->serialized)) return JsonError::WrongType;
                return JsonError::None;
            });
            if (e == JsonError::None) d.dialogueSystem = std::move(ds);
            return e;
        }
        if (key == "collectedPickupIDs" || key == "objects") {
            simdjson::dom::array a;
            if (v.get_array().get(a) != simdjson::SUCCESS) return JsonError::WrongType;
            if (key == "collectedPickupIDs") {
                std::vector<std::string> ids;
                ids.reserve(a.size());
                for (element item : a) {
                    if (!ReadString(item, ids.emplace_back())) return JsonError::WrongType;
                }
                d.collectedPickupIDs = std::move(ids);
                return JsonError::None;
            }
            std::vector<ObjectRecord> objects;
            objects.reserve(a.size());
            for (element item : a) {
                if (item.is_null()) continue;
                if (JsonError e = ReadRecordEntry(item, objects.emplace_back()); e != JsonError::None)
                    return e;
            }
            d.objects = std::move(objects);
        }
        return JsonError::None;
    });
    if (err != JsonError::None) return err;
    record = std::move(d);
    return JsonError::None;
}

JsonWriteResult SaveFileIO::SaveText(const RpgGameSaveData& record, bool indented) {
    std::string out;
    size_t estimate = 256;
    for (const ObjectRecord& r : record.objects)
        estimate += r.id.size() + r.componentType.size() + r.jsonState.size() + 96;
    out.reserve(estimate);
    bool utf8 = true;
    int depth = 0;
    auto line = [&] {
        if (!indented) return;
        out += '\n';
        out.append(static_cast<size_t>(depth) * 4, ' ');
    };
    auto key = [&](std::string_view name, bool first) {
        if (!first) out += ',';
        line();
        out += '"';
        out += name;
        out += indented ? "\": " : "\":";
    };
    auto text = [&](const std::string& s) { utf8 = Json::AppendString(out, s) && utf8; };
    auto open = [&](char c) {
        out += c;
        ++depth;
    };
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
    if (!utf8) return {{}, JsonError::InvalidUtf8};
    return {std::move(out), JsonError::None};
}

ReadOutcome SaveFileIO::ReadSave(std::string_view fileName, RpgGameSaveData& record, std::string* why) {
    if (!Files::Exists(fileName)) return ReadOutcome::Missing;
    std::optional<std::string> text = Files::ReadText(fileName);
    if (!text) {
        if (why) *why = "the file cannot be read";
        return ReadOutcome::Unreadable;
    }
    if (JsonError err = ParseSave(*text, record); err != JsonError::None) {
        if (why) *why = JsonErrorText(err);
        return ReadOutcome::Invalid;
    }
    return ReadOutcome::Ok;
}

}  // namespace RPG::SaveSystem
