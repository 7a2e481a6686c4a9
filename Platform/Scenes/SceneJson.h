// `SceneJson`: the parsed text of a scene or template file, kept as a small tree of its own so that
// descriptions can point into it after the parser is gone.
//
// Parsing uses simdjson's DOM parser with error codes (nothing throws) and builds the tree straight
// from its values in one pass: the nodes, the object members and the text all live in three blocks
// that the document sizes exactly beforehand, so a node costs no allocation of its own. A node is
// valid while its document lives; `Parse` hands out the root through a pointer that keeps the
// document alive. Object members keep the document order, duplicates included; `Find` returns the
// last member of a name, so the last duplicate wins (`shadowed` marks the earlier ones). Integers
// that do not fit a signed 64-bit value are kept as doubles. Nesting is limited to `kMaxDepth`.
//
// Positions: each node knows its place in document order, and `Location` turns that into a line and
// column by reading the text again, which only error messages do. A syntax error is placed the same
// way (simdjson itself says only what went wrong).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SceneJsonMember;
class SceneJsonDocument;

struct SceneJson {
    enum class Kind : uint8_t { Null, Bool, Int, Double, String, Array, Object };
    static constexpr size_t kMaxDepth = 256;

    Kind kind = Kind::Null;
    bool boolean = false;
    uint32_t order = 0;  // place in document order (pre-order over values)
    int64_t integer = 0;
    double number = 0;  // Double, and Int widened
    std::string_view text;
    std::span<const SceneJson> items;          // Array
    std::span<const SceneJsonMember> members;  // Object, in document order
    const SceneJsonDocument* document = nullptr;

    bool IsNull() const { return kind == Kind::Null; }
    bool IsNumber() const { return kind == Kind::Int || kind == Kind::Double; }
    bool IsObject() const { return kind == Kind::Object; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsString() const { return kind == Kind::String; }
    // The last member named `key`, or null (also when this is not an object).
    const SceneJson* Find(std::string_view key) const;
    // "a number", "a string", ... for messages.
    const char* KindName() const;
    // 1-based line and column of the node's first character; 0, 0 when unknown.
    void Location(int& line, int& column) const;

    // The root of `text`, or null with `error` (and, for a syntax error, its line and column; else
    // 0) when the text is not valid JSON.
    static std::shared_ptr<const SceneJson> Parse(std::string_view text, std::string& error, int& line,
                                                  int& column);
};

struct SceneJsonMember {
    std::string_view key;
    SceneJson value;
    bool shadowed = false;  // a later member has the same key
};

// The storage behind one parsed text.
class SceneJsonDocument {
public:
    const SceneJson& root() const { return root_; }
    // Line and column of the value at `order` in document order.
    void Locate(uint32_t order, int& line, int& column) const;

private:
    friend struct SceneJson;
    friend class SceneJsonBuilder;
    std::string source_;
    std::string strings_;
    std::vector<SceneJson> items_;
    std::vector<SceneJsonMember> members_;
    SceneJson root_;
};

}  // namespace platform
