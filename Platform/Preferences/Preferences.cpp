/*
 * Keeps typed settings in one sorted in-memory map and converts it to and from a JSON file.
 * Getters and setters reach the map through Loaded, which reads the file on first use; Find serves
 * the typed getters and Slot the setters. Load parses into a separate map and hands it over only
 * if the file is usable, while Save writes the whole map as one text. There is no locking here, so
 * calls from several threads need outside ordering.
 */
#include "Platform/Preferences/Preferences.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "Platform/Core/Log.h"
#include "Platform/Json/Json.h"
#include "Platform/Json/JsonDocument.h"

namespace platform {
namespace {

// `kind` tells which of `i`, `f` and `s` holds the value; the setters leave the other two at their
// defaults.
struct Entry {
    enum class Kind { Int, Float, String };
    Kind kind = Kind::Int;
    int i = 0;
    float f = 0.0f;
    std::string s;
};

using Entries = std::map<std::string, Entry, std::less<>>;

// `loaded` is separate from emptiness, so a missing file is not looked for again on each access.
struct Store {
    Entries entries;
    bool loaded = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

// Load works on TheStore directly and sets `loaded` itself; going through this function there
// would recurse.
Entries& Loaded() {
    Store& s = TheStore();
    if (!s.loaded) Preferences::Load();
    return s.entries;
}

// A key of another kind looks the same as a missing one, which is how getters fall back to their
// default. The pointer holds until that entry is erased or the map is cleared.
const Entry* Find(std::string_view key, Entry::Kind kind) {
    Entries& e = Loaded();
    auto it = e.find(key);
    return it != e.end() && it->second.kind == kind ? &it->second : nullptr;
}

// A new key starts as an Int entry of 0, so the caller must set kind and value. The lookup takes
// the view as it is; a string is built only for an insertion.
Entry& Slot(std::string_view key) {
    Entries& e = Loaded();
    auto it = e.find(key);
    if (it == e.end()) it = e.emplace(std::string(key), Entry()).first;
    return it->second;
}

std::string FilePath() {
    return Files::PathOf(Preferences::kFileName).value_or(Preferences::kFileName);
}

// One entry of the file; false when it is not one of ours.
bool ParseEntry(const JsonValue& node, Entry& out) {
    // `out` may be partly filled when this returns false, so the caller must drop it.
    if (!node.IsObject()) return false;
    const JsonValue* type = node.Find("type");
    const JsonValue* value = node.Find("value");
    if (!type || !value || !type->IsString()) return false;
    const std::string_view t = type->AsString();
    if (t == "int") {
        out.kind = Entry::Kind::Int;
        return value->ToInt(out.i) == JsonError::None;
    }
    if (t == "float") {
        out.kind = Entry::Kind::Float;
        // JSON has no literal for NaN or infinity, so these three strings stand for them. Another
        // string, even "0.8", makes the entry unreadable.
        if (value->IsString()) {
            const std::string_view v = value->AsString();
            if (v == "NaN")
                out.f = std::numeric_limits<float>::quiet_NaN();
            else if (v == "Infinity")
                out.f = std::numeric_limits<float>::infinity();
            else if (v == "-Infinity")
                out.f = -std::numeric_limits<float>::infinity();
            else
                return false;
            return true;
        }
        return value->ToFloat(out.f) == JsonError::None;
    }
    if (t == "string") {
        out.kind = Entry::Kind::String;
        if (!value->IsString()) return false;
        out.s = value->AsString();
        return true;
    }
    return false;
}

// What reading the file gave: every entry, some of them (the others skipped), or nothing usable.
struct ParseResult {
    std::string damaged;  // the file as a whole could not be read: why (empty when it could)
    int skipped = 0;      // entries that did not read
    std::string firstSkipped;
};

// Parses the whole file into `out`; entries that do not read are skipped and counted. A file with
// entries of which none reads is not ours (or wholly damaged) and counts as damaged.
ParseResult ParseFile(const std::string& text, Entries& out) {
    ParseResult r;
    Result<JsonDocument> doc = JsonDocument::Parse(text);
    if (!doc) {
        r.damaged = doc.error().ToString();
        return r;
    }
    const JsonValue& root = doc->root();
    if (!root.IsObject()) {
        r.damaged = "not a preferences file";
        return r;
    }
    // Filled apart from `out`, which stays untouched when the file turns out to be damaged.
    Entries entries;
    size_t total = 0;
    for (const JsonValue& node : root.members()) {
        ++total;
        Entry entry;
        const std::string key(node.key());
        if (!ParseEntry(node, entry)) {
            if (r.skipped++ == 0) r.firstSkipped = key;
            entries.erase(key);  // a later damaged duplicate still replaces an earlier entry
            continue;
        }
        entries[key] = std::move(entry);  // the last duplicate wins
    }
    // The check on `total` lets an empty object pass as a valid empty store. One bad entry of two
    // gives skipped 1 and total 2, so the good one is kept.
    if (total > 0 && static_cast<size_t>(r.skipped) == total) {
        r.damaged = "not a preferences file";
        return r;
    }
    out = std::move(entries);
    return r;
}

void AppendFloat(std::string& out, float f) {
    if (std::isnan(f))
        out += "\"NaN\"";
    else if (std::isinf(f))
        out += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    else
        out += Json::NumberText(f);
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const Entry* e = Find(key, Entry::Kind::Int);
    return e ? e->i : defaultValue;
}

void Preferences::SetInt(std::string_view key, int value) {
    Entry& e = Slot(key);
    // Starting from a fresh entry clears what a former type left behind, such as a long string.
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

// Returns a copy, so the result outlives later changes to the key.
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

// Loads before clearing; otherwise the first access afterwards would read the file and bring the
// old entries back.
void Preferences::DeleteAll() {
    Loaded().clear();
}

Status Preferences::Save() {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, entry] : Loaded()) {
        // Each entry is built on its own line first, so one that fails partway leaves no fragment
        // in the output.
        std::string line;
        bool written = Json::AppendString(line, key);
        if (written) {
            switch (entry.kind) {
                case Entry::Kind::Int:
                    line += ": {\"type\": \"int\", \"value\": " + std::to_string(entry.i) + "}";
                    break;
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
        // The comma goes before an entry, and `first` changes only once one is written, so a
        // skipped entry leaves no stray comma. An empty store comes out as "{}".
        out += first ? "\n    " : ",\n    ";
        out += line;
        first = false;
    }
    out += first ? "}" : "\n}";
    Status written = Files::WriteText(kFileName, out);
    if (!written)
        Log::Warning("[Prefs] The preferences could not be saved to '{0}': {1}.", FilePath(),
                     written.error().message);
    return written;
}

void Preferences::Load() {
    Store& s = TheStore();
    // Set before reading, so a failed read leaves an empty store in use instead of being retried
    // by every getter.
    s.loaded = true;
    s.entries.clear();
    Result<std::string> text = Files::ReadText(kFileName);
    if (!text) {
        // A missing file is normal before the first save and needs no warning.
        if (FileErrorOf(text) != FileError::Missing)
            Log::Warning(
                "[Prefs] The preferences file '{0}' could not be read; starting with empty preferences.",
                FilePath());
        return;
    }
    ParseResult r = ParseFile(*text, s.entries);
    // Tested before `skipped`, which is also above zero when no entry could be read; that way the
    // file gets one warning, not two.
    if (!r.damaged.empty()) {
        // The next save replaces the file: keep what was there for whoever wants to look at it.
        const std::string copy = std::string(kFileName).append(".damaged");
        // A failed copy does not stop the load; it only drops the note about the kept file from
        // the warning.
        const bool kept = Files::WriteText(copy, *text).ok();
        Log::Warning(
            "[Prefs] The preferences file '{0}' is damaged ({1}); starting with empty preferences{2}.",
            FilePath(), r.damaged,
            kept ? " (the damaged file is kept as '" + Files::PathOf(copy).value_or(copy) + "')" : "");
    } else if (r.skipped > 0) {
        Log::Warning(
            "[Prefs] The preferences file '{0}' has {1} damaged entr{2} (the first is '{3}'); {4} skipped, "
            "the other preferences are kept.",
            FilePath(), r.skipped, r.skipped == 1 ? "y" : "ies", r.firstSkipped,
            r.skipped == 1 ? "it was" : "they were");
    }
}

}  // namespace platform
