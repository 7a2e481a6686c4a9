/*
 * Turns JSON text into a tree of `SceneJson` nodes and finds the line and column of a node or a
 * syntax error on demand. simdjson parses; `Count` measures the result, the document's three
 * blocks are sized once, and `SceneJsonBuilder` copies nodes and strings into them, so spans and
 * views into the blocks stay valid. A node keeps its number in document order instead of a
 * position: `TextScanner` walks the kept source again and counts up to that number. Builder and
 * scanner must therefore number values in the same way.
 */
#include "Platform/Scenes/SceneJson.h"

#include <simdjson.h>

#include <cctype>
#include <unordered_set>

namespace platform {

namespace {

using Element = simdjson::dom::element;
using ElementType = simdjson::dom::element_type;

// Sizes of the three blocks a document needs.
struct Counts {
    size_t items = 0;
    size_t members = 0;
    size_t textBytes = 0;
};

// Adds up everything below `e`, but not `e` itself: the root has its own place in the document.
// For `{"a": [1, 2], "b": 3}` it gives 2 items, 2 members and 2 bytes of text (the keys). Repeated
// keys count each time, as the builder stores them each time.
void Count(Element e, Counts& c) {
    switch (e.type()) {
        case ElementType::STRING: {
            std::string_view text;
            if (e.get_string().get(text) == simdjson::SUCCESS) c.textBytes += text.size();
            break;
        }
        case ElementType::ARRAY: {
            simdjson::dom::array a;
            if (e.get_array().get(a) != simdjson::SUCCESS) break;
            for (Element item : a) {
                ++c.items;
                Count(item, c);
            }
            break;
        }
        case ElementType::OBJECT: {
            simdjson::dom::object o;
            if (e.get_object().get(o) != simdjson::SUCCESS) break;
            for (simdjson::dom::key_value_pair kv : o) {
                ++c.members;
                c.textBytes += kv.key.size();
                Count(kv.value, c);
            }
            break;
        }
        default:
            break;
    }
}

// Strict JSON, read again only to place a syntax error or a node: the offset of the value at a
// given place in document order, or of the first character that is not valid JSON.
class TextScanner {
public:
    explicit TextScanner(std::string_view text) : s_(text) {}

    // Offset of the value numbered `order` (pre-order); npos when the text ends first.
    size_t FindValue(uint32_t order) {
        // `counter_` is not rewound here, so each search needs a new scanner, as the callers in
        // this file make.
        target_ = order;
        found_ = std::string_view::npos;
        pos_ = 0;
        Value(0);
        return found_;
    }
    // Offset of the first syntax error, or npos when the scanner finds none.
    size_t FindError() {
        // A number that no value reaches, so the walk stops at an error and not at a value.
        target_ = UINT32_MAX;
        pos_ = 0;
        if (!Value(0)) return pos_;
        // One complete value was read; whatever follows it, apart from white space, is the error,
        // as the second `1` in `1 1`.
        Space();
        return pos_ < s_.size() ? pos_ : std::string_view::npos;
    }

private:
    void Space() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool Literal(std::string_view word) {
        // `substr` stops at the end of the text, so a word cut short, such as `tru`, just compares
        // unequal. `pos_` stays on its first letter, which is where the error is placed.
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    bool String() {
        if (pos_ >= s_.size() || s_[pos_] != '"') return false;
        ++pos_;
        while (pos_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // JSON allows no raw control characters in a string. A string whose closing quote is
            // forgotten is thus reported at the end of its line, if it has no other quote there,
            // and not at the end of the file.
            if (c < 0x20) return false;
            if (c == '\\') {
                ++pos_;
                if (pos_ >= s_.size()) return false;
                const char e = s_[pos_];
                // The four digits are tested before `pos_` moves, so a bad escape is placed at its
                // `u`.
                if (e == 'u') {
                    for (int i = 1; i <= 4; ++i)
                        if (pos_ + i >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[pos_ + i])))
                            return false;
                    pos_ += 4;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            }
            ++pos_;
        }
        return false;
    }
    bool Number() {
        const size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        auto digits = [&] {
            size_t d = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ - d;
        };
        // A leading zero stands alone: `01` is read as `0`, and the caller then stops at the `1`,
        // which is neither a comma nor a closing bracket.
        if (pos_ < s_.size() && s_[pos_] == '0')
            ++pos_;
        else if (digits() == 0)
            return false;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (digits() == 0) return false;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (digits() == 0) return false;
        }
        return pos_ > start;
    }
    // One value; false at a syntax error (pos_ at it) or once the value looked for is found.
    bool Value(size_t depth) {
        Space();
        // The depth limit also bounds the recursion of this function; a value nested too deep is
        // reported at its own start.
        if (pos_ >= s_.size() || depth > SceneJson::kMaxDepth) return false;
        // Numbered before its content is read, so a container comes before what it holds; keys go
        // through `String` and take no number. In `{"a": [1, 2], "b": 3}` the object is 0, the
        // array 1, its items 2 and 3, and the last value 4. Returning false on a match ends all
        // the nested calls at once.
        if (counter_++ == target_) {
            found_ = pos_;
            return false;
        }
        const char c = s_[pos_];
        if (c == '{') {
            ++pos_;
            Space();
            if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
            while (true) {
                // After a comma a key must follow, so `{"a": 1,}` fails at the closing brace.
                Space();
                if (!String()) return false;
                Space();
                if (pos_ >= s_.size() || s_[pos_] != ':') return false;
                ++pos_;
                if (!Value(depth + 1)) return false;
                Space();
                if (pos_ < s_.size() && s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
                return false;
            }
        }
        if (c == '[') {
            ++pos_;
            Space();
            if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
            while (true) {
                if (!Value(depth + 1)) return false;
                Space();
                if (pos_ < s_.size() && s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
                return false;
            }
        }
        if (c == '"') return String();
        if (c == 't') return Literal("true");
        if (c == 'f') return Literal("false");
        if (c == 'n') return Literal("null");
        return Number();
    }

    std::string_view s_;
    size_t pos_ = 0;
    uint32_t counter_ = 0;
    uint32_t target_ = UINT32_MAX;
    size_t found_ = std::string_view::npos;
};

void LineAndColumn(std::string_view text, size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // columns count characters, not the bytes of one
        }
    }
}

// Marks every member that a later one of the same key replaces.
void MarkShadowed(std::span<SceneJsonMember> members) {
    if (members.size() < 2) return;
    // Comparing pairs takes at most 120 comparisons for 16 members and allocates nothing; larger
    // objects use a set, to avoid quadratic time.
    if (members.size() <= 16) {
        for (size_t i = 0; i + 1 < members.size(); ++i)
            for (size_t j = i + 1; j < members.size(); ++j)
                if (members[i].key == members[j].key) {
                    members[i].shadowed = true;
                    break;
                }
        return;
    }
    std::unordered_set<std::string_view> later;
    // Goes from the back, so a key already in the set belongs to a later member. With the keys a,
    // b, a the last two go in and the first a is marked.
    for (size_t i = members.size(); i-- > 0;)
        if (!later.insert(members[i].key).second) members[i].shadowed = true;
}

// The element's type was tested first, so the conversion cannot fail.
void Known(simdjson::error_code) {}

// simdjson's size saturates at 0xFFFFFF; beyond that the elements are counted.
template <class Container>
size_t Size(Container c) {
    size_t n = c.size();
    if (n < 0xFFFFFF) return n;
    n = 0;
    for (auto it = c.begin(); it != c.end(); ++it) ++n;
    return n;
}

}  // namespace

// Copies a parsed simdjson tree into the blocks of one document. The blocks must already have the
// sizes that `Count` gave: `Fill` hands out slots by moving two indexes and does not grow the node
// blocks.
class SceneJsonBuilder {
public:
    explicit SceneJsonBuilder(SceneJsonDocument& doc) : doc_(doc) {}

    void Fill(Element e, SceneJson& out) {
        out.document = &doc_;
        // Taken before the children are filled, to match the count in `TextScanner::Value`; a
        // change of order on one side would give wrong lines and columns.
        out.order = order_++;
        switch (e.type()) {
            case ElementType::NULL_VALUE:
                out.kind = SceneJson::Kind::Null;
                return;
            case ElementType::BOOL:
                out.kind = SceneJson::Kind::Bool;
                Known(e.get_bool().get(out.boolean));
                return;
            case ElementType::INT64:
                out.kind = SceneJson::Kind::Int;
                Known(e.get_int64().get(out.integer));
                // An integer fills both fields, so `number` can be read for either numeric kind.
                // Beyond 2^53 the double may be rounded, while `integer` stays exact.
                out.number = static_cast<double>(out.integer);
                return;
            // simdjson uses this type for integers too large for `int64_t`, such as
            // 9223372036854775808. They become a double, and low digits may be lost.
            case ElementType::UINT64: {
                out.kind = SceneJson::Kind::Double;
                uint64_t u = 0;
                Known(e.get_uint64().get(u));
                out.number = static_cast<double>(u);
                return;
            }
            case ElementType::DOUBLE:
                out.kind = SceneJson::Kind::Double;
                Known(e.get_double().get(out.number));
                return;
            case ElementType::STRING: {
                out.kind = SceneJson::Kind::String;
                std::string_view text;
                Known(e.get_string().get(text));
                out.text = Keep(text);
                return;
            }
            case ElementType::ARRAY: {
                out.kind = SceneJson::Kind::Array;
                simdjson::dom::array a;
                Known(e.get_array().get(a));
                const size_t first = nextItem_;
                const size_t n = Size(a);
                // All the slots of this array are claimed before any child is filled, so that its
                // items lie side by side. In `[[1, 2], 3]` the outer array takes slots 0 and 1,
                // and the inner one 2 and 3.
                nextItem_ += n;
                SceneJson* slots = doc_.items_.data() + first;
                size_t i = 0;
                for (Element item : a) Fill(item, slots[i++]);
                out.items = std::span<const SceneJson>(slots, n);
                return;
            }
            case ElementType::OBJECT: {
                out.kind = SceneJson::Kind::Object;
                simdjson::dom::object o;
                Known(e.get_object().get(o));
                const size_t first = nextMember_;
                const size_t n = Size(o);
                nextMember_ += n;
                SceneJsonMember* slots = doc_.members_.data() + first;
                size_t i = 0;
                for (simdjson::dom::key_value_pair kv : o) {
                    slots[i].key = Keep(kv.key);
                    Fill(kv.value, slots[i].value);
                    ++i;
                }
                // Replaced members keep their slots and their numbers, since the scanner counts
                // them in the text too.
                MarkShadowed(std::span<SceneJsonMember>(slots, n));
                out.members = std::span<const SceneJsonMember>(slots, n);
                return;
            }
        }
    }

private:
    std::string_view Keep(std::string_view s) {
        const size_t at = doc_.strings_.size();
        doc_.strings_.append(s);  // reserved to the exact total: never moves
        return std::string_view(doc_.strings_.data() + at, s.size());
    }

    SceneJsonDocument& doc_;
    size_t nextItem_ = 0;
    size_t nextMember_ = 0;
    uint32_t order_ = 0;
};

const SceneJson* SceneJson::Find(std::string_view key) const {
    if (kind != Kind::Object) return nullptr;
    // From the back, so the last of several equal keys wins, in agreement with `MarkShadowed`. A
    // member whose value is null still gives a node; a null pointer means that there is no such
    // key or that this is not an object.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

const char* SceneJson::KindName() const {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a bool";
        case Kind::Int:
            return "an integer";
        case Kind::Double:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

void SceneJson::Location(int& line, int& column) const {
    line = column = 0;
    // A node without a document stays at 0, 0.
    if (document) document->Locate(order, line, column);
}

void SceneJsonDocument::Locate(uint32_t order, int& line, int& column) const {
    line = column = 0;
    // Scans the source from its start for each call, so the cost grows with the offset of the
    // node.
    size_t at = TextScanner(source_).FindValue(order);
    if (at != std::string_view::npos) LineAndColumn(source_, at, line, column);
}

std::shared_ptr<const SceneJson> SceneJson::Parse(std::string_view text, std::string& error, int& line,
                                                  int& column) {
    line = column = 0;
    auto doc = std::make_shared<SceneJsonDocument>();
    // The parser reads up to SIMDJSON_PADDING bytes past the end: the copy we keep has room for them.
    doc->source_.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    doc->source_.assign(text);
    // One parser serves every parse (the engine runs on one thread): its buffers grow to the largest
    // file and are reused, which a parse of a large scene would otherwise allocate and fault in anew.
    static simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::error_code err = simdjson::SUCCESS;
    // Allocates only when the buffers are too small for this text or the depth limit differs;
    // otherwise the parser is used as it is.
    if (parser.capacity() < text.size() + 64 || parser.max_depth() != kMaxDepth)
        err = parser.allocate(text.size() + 64, kMaxDepth);
    // The `false` tells simdjson not to make a padded copy of its own, so it relies on the spare
    // capacity reserved above.
    if (err == simdjson::SUCCESS)
        err = parser.parse(doc->source_.data(), doc->source_.size(), false).get(root);
    if (err != simdjson::SUCCESS) {
        error = simdjson::error_message(err);
        // simdjson's error code carries no position, so the text is scanned again for one. Where
        // the scanner sees nothing wrong, as with invalid UTF-8, which it does not test, line and
        // column stay 0.
        size_t at = TextScanner(text).FindError();
        if (at != std::string_view::npos) LineAndColumn(text, at, line, column);
        return nullptr;
    }
    Counts counts;
    Count(root, counts);
    // Must come before `Fill`, which stores spans into these blocks: a later resize could move
    // them and leave the spans dangling.
    doc->items_.resize(counts.items);
    doc->members_.resize(counts.members);
    doc->strings_.reserve(counts.textBytes);
    // Everything needed is copied here, because the simdjson elements live in the shared parser
    // and become invalid at its next parse.
    SceneJsonBuilder(*doc).Fill(root, doc->root_);
    // Points at the root but shares ownership of the whole document, so nodes, strings and source
    // live as long as the caller holds this pointer. A plain pointer to an inner node does not
    // keep them alive.
    return std::shared_ptr<const SceneJson>(doc, &doc->root());
}

}  // namespace platform
