#include "Platform/Preferences/Preferences.h"


#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "Platform/Core/Log.h"
#include "Platform/Json/Json.h"

namespace platform {
namespace {

struct Entry {
    enum class Kind { Int, Float, String };
    Kind kind = Kind::Int;
    int i = 0;
    float f = 0.0f;
    std::string s;
};

using Entries = std::map<std::string, Entry, std::less<>>;

struct Store {
    Entries entries;
    bool loaded = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

Entries& Loaded() {
    Store& s = TheStore();
    if (!s.loaded) Preferences::Load();
    return s.entries;
}

const Entry* Find(std::string_view key, Entry::Kind kind) {
    Entries& e = Loaded();
    auto it = e.find(key);
    return it != e.end() && it->second.kind == kind ? &it->second : nullptr;
}

Entry& Slot(std::string_view key) {
    Entries& e = Loaded();
    auto it = e.find(key);
    if (it == e.end()) it = e.emplace(std::string(key), Entry()).first;
    return it->second;
}

std::string FilePath() { return Files::PathOf(Preferences::kFileName).value_or(Preferences::kFileName); }

// One entry of the file; false when it is not one of ours.
bool ParseEntry(const JsonValue& node, Entry& out) {
    if (!node.IsObject()) return false;
    const JsonValue* type = node.Find("type");
    const JsonValue* value = node.Find("value");
    if (!type || !value || type->type() != JsonValue::Type::String) return false;
    const std::string& t = type->text();
    if (t == "int") {
        out.kind = Entry::Kind::Int;
        return value->ToInt(out.i) == JsonError::None;
    }
    if (t == "float") {
        out.kind = Entry::Kind::Float;
        if (value->type() == JsonValue::Type::String) {
            const std::string& v = value->text();
            if (v == "NaN") out.f = std::numeric_limits<float>::quiet_NaN();
            else if (v == "Infinity") out.f = std::numeric_limits<float>::infinity();
            else if (v == "-Infinity") out.f = -std::numeric_limits<float>::infinity();
            else return false;
            return true;
        }
        return value->ToFloat(out.f) == JsonError::None;
    }
    if (t == "string") {
        out.kind = Entry::Kind::String;
        if (value->type() != JsonValue::Type::String) return false;
        out.s = value->text();
        return true;
    }
    return false;
}

// Parses the whole file; on failure gives the reason and leaves `out` empty.
const char* ParseFile(const std::string& text, Entries& out) {
    JsonValue root;
    if (JsonError e = JsonValue::Parse(text, root); e != JsonError::None) return JsonErrorText(e);
    if (!root.IsObject()) return "not a preferences file";
    Entries entries;
    for (const auto& [key, node] : root.members()) {
        Entry entry;
        if (!ParseEntry(node, entry)) return "not a preferences file";
        entries[key] = std::move(entry);  // the last duplicate wins
    }
    out = std::move(entries);
    return nullptr;
}

void AppendFloat(std::string& out, float f) {
    if (std::isnan(f)) out += "\"NaN\"";
    else if (std::isinf(f)) out += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    else out += Json::NumberText(f);
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const Entry* e = Find(key, Entry::Kind::Int);
    return e ? e->i : defaultValue;
}

void Preferences::SetInt(std::string_view key, int value) {
    Entry& e = Slot(key);
    e = Entry();
    e.kind = Entry::Kind::Int;
    e.i = value;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const Entry* e = Find(key, Entry::Kind::Float);
    return e ? e->f : defaultValue;
}

void Preferences::SetFloat(std::string_view key, float value) {
    Entry& e = Slot(key);
    e = Entry();
    e.kind = Entry::Kind::Float;
    e.f = value;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const Entry* e = Find(key, Entry::Kind::String);
    return e ? e->s : std::string(defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Entry& e = Slot(key);
    e = Entry();
    e.kind = Entry::Kind::String;
    e.s = std::string(value);
}

bool Preferences::HasKey(std::string_view key) {
    Entries& e = Loaded();
    return e.find(key) != e.end();
}

void Preferences::DeleteKey(std::string_view key) {
    Entries& e = Loaded();
    if (auto it = e.find(key); it != e.end()) e.erase(it);
}

void Preferences::DeleteAll() { Loaded().clear(); }

FileError Preferences::Save() {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, entry] : Loaded()) {
        std::string line;
        bool written = Json::AppendString(line, key);
        if (written) {
            switch (entry.kind) {
                case Entry::Kind::Int: line += ": {\"type\": \"int\", \"value\": " + std::to_string(entry.i) + "}"; break;
                case Entry::Kind::Float:
                    line += ": {\"type\": \"float\", \"value\": ";
                    AppendFloat(line, entry.f);
                    line += "}";
                    break;
                case Entry::Kind::String:
                    line += ": {\"type\": \"string\", \"value\": ";
                    written = Json::AppendString(line, entry.s);
                    line += "}";
                    break;
            }
        }
        if (!written) {
            Log::Warning("[Prefs] The preference '{0}' is not valid UTF-8 text and was not saved.", key);
            continue;
        }
        out += first ? "\n    " : ",\n    ";
        out += line;
        first = false;
    }
    out += first ? "}" : "\n}";
    FileError e = Files::WriteText(kFileName, out);
    if (e != FileError::None)
        Log::Warning("[Prefs] The preferences could not be saved to '{0}': {1}.", FilePath(), FileErrorText(e));
    return e;
}

void Preferences::Load() {
    Store& s = TheStore();
    s.loaded = true;
    s.entries.clear();
    std::optional<std::string> text = Files::ReadText(kFileName);
    if (!text) {
        std::error_code ec;
        if (std::filesystem::exists(FilePath(), ec))
            Log::Warning("[Prefs] The preferences file '{0}' could not be read; starting with empty preferences.",
                         FilePath());
        return;
    }
    if (const char* reason = ParseFile(*text, s.entries))
        Log::Warning("[Prefs] The preferences file '{0}' is damaged ({1}); starting with empty preferences.",
                     FilePath(), reason);
}

}  // namespace platform
