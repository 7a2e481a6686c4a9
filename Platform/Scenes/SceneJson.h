// `SceneJson`: the parsed text of a scene or template file, kept as a small tree of its own so that
// descriptions can point into it after the parser is gone.
//
// Parsing uses simdjson's DOM parser with error codes (nothing throws). Object members keep the
// document order, duplicates included; `Find` returns the last member of a name, so the last
// duplicate wins. Integers that do not fit a signed 64-bit value are kept as doubles. Nesting is
// limited to `kMaxDepth` levels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct SceneJsonMember;

struct SceneJson {
    enum class Kind { Null, Bool, Int, Double, String, Array, Object };
    static constexpr size_t kMaxDepth = 256;

    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    double number = 0;  // Double, and Int widened
    std::string text;
    std::vector<SceneJson> items;                            // Array
    std::vector<SceneJsonMember> members;  // Object, in document order

    bool IsNull() const { return kind == Kind::Null; }
    bool IsNumber() const { return kind == Kind::Int || kind == Kind::Double; }
    bool IsObject() const { return kind == Kind::Object; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsString() const { return kind == Kind::String; }
    // The last member named `key`, or null (also when this is not an object).
    const SceneJson* Find(std::string_view key) const;
    // "a number", "a string", ... for messages.
    const char* KindName() const;

    // False with a message in `error` when the text is not valid JSON.
    static bool Parse(std::string_view text, SceneJson& out, std::string& error);
};

struct SceneJsonMember {
    std::string key;
    SceneJson value;
};

}  // namespace platform
