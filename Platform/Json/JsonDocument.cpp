#include "Platform/Json/JsonDocument.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <type_traits>
#include <unordered_map>

#include "Platform/Json/JsonScanner.h"

namespace platform {

namespace {

// Values and strings are taken from blocks that never move; a reused document keeps its first
// blocks for the next text.
constexpr size_t kValueBlock = 1024;
constexpr size_t kTextBlock = 16384;
// The parser is set up for the deepest text any reader takes; each reader's own limit is applied
// while the tree is built.
constexpr size_t kParserDepth = 1024;

// Raw blocks of memory, kept per thread once a document is done with them: the next document
// writes into memory that is already mapped and warm (a large scene file's tree is megabytes).
// A document that outlives its thread's pool (a static one, torn down after the thread's storage)
// frees its blocks instead.
class BlockPool {
public:
    static constexpr size_t kKeptBytes = 32u << 20;
    struct Block {
        std::unique_ptr<unsigned char[]> bytes;
        size_t size = 0;
    };
    static Block Take(size_t bytes) {
        if (!Gone()) {
            Pool& pool = Kept();
            for (size_t i = 0; i < pool.blocks.size(); ++i)
                if (pool.blocks[i].size >= bytes) {
                    Block b = std::move(pool.blocks[i]);
                    pool.blocks.erase(pool.blocks.begin() + static_cast<std::ptrdiff_t>(i));
                    pool.bytes -= b.size;
                    return b;
                }
        }
        return {std::unique_ptr<unsigned char[]>(new unsigned char[bytes]), bytes};
    }
    static void Give(Block b) {
        if (Gone()) return;
        Pool& pool = Kept();
        if (pool.bytes + b.size > kKeptBytes) return;
        pool.bytes += b.size;
        pool.blocks.push_back(std::move(b));
    }

private:
    struct Pool {
        std::vector<Block> blocks;
        size_t bytes = 0;
        ~Pool() { Gone() = true; }
    };
    static Pool& Kept() {
        [[gnu::tls_model("initial-exec")]] thread_local Pool pool;
        return pool;
    }
    static bool& Gone() {
        [[gnu::tls_model("initial-exec")]] thread_local bool gone = false;
        return gone;
    }
};

// Elements taken in runs from blocks that never move. `T` must be trivially destructible: the
// blocks are handed back without destroying what was made in them.
template <class T>
struct Blocks {
    static_assert(std::is_trivially_destructible_v<T>);
    // A reused document keeps this much of its blocks for the next text.
    static constexpr size_t kKeptBytes = 8u << 20;

    std::vector<BlockPool::Block> blocks;
    size_t block = 0;  // the block being filled
    size_t used = 0;   // elements of it
    size_t total = 0;  // elements in all blocks

    ~Blocks() {
        for (BlockPool::Block& b : blocks) BlockPool::Give(std::move(b));
    }
    void Reset() {
        size_t keep = 0, kept = 0;
        while (keep < blocks.size() && kept + blocks[keep].size <= kKeptBytes) kept += blocks[keep++].size;
        while (blocks.size() > keep) {
            BlockPool::Give(std::move(blocks.back()));
            blocks.pop_back();
        }
        total = kept / sizeof(T);
        block = 0;
        used = 0;
    }
    // `n` new elements next to each other (made where they are, so their memory is warm when the
    // caller fills them).
    T* Take(size_t n, size_t standard) {
        if (n == 0) return nullptr;
        while (block < blocks.size() && (used + n) * sizeof(T) > blocks[block].size) {
            ++block;
            used = 0;
        }
        if (block == blocks.size()) {
            // Blocks grow with the document, so a large text needs few of them.
            const size_t count = std::max({n, standard, total / 2});
            blocks.push_back(BlockPool::Take(count * sizeof(T)));
            total += blocks.back().size / sizeof(T);
            used = 0;
        }
        T* at = reinterpret_cast<T*>(blocks[block].bytes.get()) + used;
        used += n;
        return std::uninitialized_default_construct_n(at, n), at;
    }
};

}  // namespace

struct JsonDocument::Storage {
    std::string source;  // the text (after a byte-order mark), with the parser's padding reserved
    Blocks<JsonValue> values;
    Blocks<char> text;
    JsonValue root;
    // Built on the first request: the offset of every value in document order, and of every line.
    mutable std::vector<uint32_t> offsets;
    mutable bool indexed = false;
    mutable std::vector<uint32_t> lines;
    std::vector<JsonDocument::Duplicate> duplicates;

    void Index() const {
        if (indexed) return;
        offsets = JsonScanner::ValueOffsets(source);
        indexed = true;
    }
    void Place(size_t offset, int& line, int& column) const {
        if (lines.empty()) {
            lines.push_back(0);
            for (size_t i = 0; i < source.size(); ++i)
                if (source[i] == '\n') lines.push_back(static_cast<uint32_t>(i + 1));
        }
        const size_t l =
            static_cast<size_t>(std::upper_bound(lines.begin(), lines.end(), offset) - lines.begin()) - 1;
        line = static_cast<int>(l + 1);
        column = 1;
        for (size_t i = lines[l]; i < offset && i < source.size(); ++i)
            if ((static_cast<unsigned char>(source[i]) & 0xC0) != 0x80) ++column;  // characters, not bytes
    }
};

// Copies a parsed DOM into the tree, in document order.
class JsonTreeBuilder {
public:
    JsonTreeBuilder(JsonDocument::Storage& s, int maxDepth) : s_(s), maxDepth_(maxDepth) {
        // A "-0" token outside a string is the only integer whose sign the parser drops; where the
        // text may hold one, the number tokens are read from the text itself.
        const std::string_view t = s_.source;
        for (const char *p = t.data(), *end = t.data() + t.size();
             (p = static_cast<const char*>(std::memchr(p, '-', static_cast<size_t>(end - p)))) != nullptr;
             ++p) {
            if (end - p < 2 || p[1] != '0') continue;
            const char after = end - p > 2 ? p[2] : ' ';
            if (!(after >= '0' && after <= '9') && after != '.' && after != 'e' && after != 'E') {
                maybeNegativeZero_ = true;
                break;
            }
        }
    }

    // False when the nesting is deeper than the limit (`tooDeep` is then the first value too deep).
    bool Fill(simdjson::dom::element e, JsonValue& out, int depth) {
        using ET = simdjson::dom::element_type;
        out.order_ = order_++;
        out.flags_ = 0;
        switch (e.type()) {
            case ET::NULL_VALUE:
                out.type_ = JsonValue::Type::Null;
                return true;
            case ET::BOOL:
                out.type_ = JsonValue::Type::Bool;
                out.payload_.b = e.get_bool().value_unsafe();
                return true;
            case ET::INT64:
                out.type_ = JsonValue::Type::Number;
                out.flags_ = JsonValue::kInt64;
                out.payload_.i = e.get_int64().value_unsafe();
                if (out.payload_.i == 0 && maybeNegativeZero_ && NumberText(out.order_).front() == '-')
                    out.flags_ |= JsonValue::kNegZero;
                ++numbers_;
                return true;
            case ET::UINT64:
                out.type_ = JsonValue::Type::Number;
                out.flags_ = JsonValue::kUint64;
                out.payload_.u = e.get_uint64().value_unsafe();
                ++numbers_;
                return true;
            case ET::DOUBLE:
                out.type_ = JsonValue::Type::Number;
                out.payload_.d = e.get_double().value_unsafe();
                if (IsFloatTie(out.payload_.d)) {
                    // The float nearest to the double is not always the one nearest to the text.
                    const std::string_view t = NumberText(out.order_);
                    float f = 0;
                    auto r = std::from_chars(t.data(), t.data() + t.size(), f);
                    if (r.ec == std::errc::result_out_of_range)
                        f = std::fabs(out.payload_.d) >= 1 ? std::numeric_limits<float>::infinity() : 0.0f;
                    out.flags_ = JsonValue::kFloatTie;
                    out.size_ = std::bit_cast<uint32_t>(std::copysign(f, static_cast<float>(out.payload_.d)));
                }
                ++numbers_;
                return true;
            case ET::STRING: {
                out.type_ = JsonValue::Type::String;
                const std::string_view text = e.get_string().value_unsafe();
                out.payload_.s = Keep(text);
                out.size_ = static_cast<uint32_t>(text.size());
                return true;
            }
            case ET::ARRAY: {
                out.type_ = JsonValue::Type::Array;
                if (depth >= maxDepth_) return TooDeep(out);
                const simdjson::dom::array a = e.get_array().value_unsafe();
                const size_t n = Count(a);
                JsonValue* items = s_.values.Take(n, kValueBlock);
                out.payload_.first = items;
                out.size_ = static_cast<uint32_t>(n);
                size_t i = 0;
                for (simdjson::dom::element item : a) {
                    items[i].key_ = nullptr;
                    items[i].keySize_ = 0;
                    if (!Fill(item, items[i++], depth + 1)) return false;
                }
                return true;
            }
            case ET::OBJECT: {
                out.type_ = JsonValue::Type::Object;
                if (depth >= maxDepth_) return TooDeep(out);
                const simdjson::dom::object o = e.get_object().value_unsafe();
                const size_t n = Count(o);
                JsonValue* members = s_.values.Take(n, kValueBlock);
                out.payload_.first = members;
                out.size_ = static_cast<uint32_t>(n);
                size_t i = 0;
                for (simdjson::dom::key_value_pair kv : o) {
                    JsonValue& m = members[i++];
                    m.key_ = KeepKey(kv.key);
                    m.keySize_ = static_cast<uint32_t>(kv.key.size());
                    if (!Fill(kv.value, m, depth + 1)) return false;
                }
                MarkShadowed(members, n);
                return true;
            }
        }
        return true;
    }

    const JsonValue* tooDeep = nullptr;
    uint32_t tooDeepOrder = 0;

private:
    bool TooDeep(const JsonValue& at) {
        tooDeepOrder = at.order_;
        tooDeep = &at;
        return false;
    }

    // True when `d` is exactly halfway between two floats (or at the edge of the float range): the
    // text may lie on either side, so only the text can tell which float is nearest.
    static bool IsFloatTie(double d) {
        const float f = static_cast<float>(d);
        if (std::isinf(f)) return std::fabs(d) == 0x1.ffffffp127;
        if (static_cast<double>(f) == d) return false;
        const float other =
            std::nextafter(f, d > static_cast<double>(f) ? std::numeric_limits<float>::infinity()
                                                         : -std::numeric_limits<float>::infinity());
        return static_cast<double>(f) + static_cast<double>(other) == 2 * d;
    }

    // The text of the number with the given value order: the number tokens are indexed once.
    std::string_view NumberText(uint32_t order) {
        s_.Index();
        if (order >= s_.offsets.size()) return "0";
        return JsonScanner::NumberAt(s_.source, s_.offsets[order]);
    }

    const char* Keep(std::string_view text) {
        if (text.empty()) return "";
        char* at = s_.text.Take(text.size(), kTextBlock);
        std::memcpy(at, text.data(), text.size());
        return at;
    }

    // Keys repeat (every record of a list has the same ones): a short key seen lately is kept
    // once, so readers comparing keys touch a few hot bytes instead of a copy per member.
    const char* KeepKey(std::string_view key) {
        if (key.empty() || key.size() > 32) return Keep(key);
        const size_t slot = (key.size() * 131 + static_cast<unsigned char>(key.front()) * 31 +
                             static_cast<unsigned char>(key.back())) &
                            (kRecentKeys - 1);
        RecentKey& r = RecentKeys()[slot];
        if (r.build == build_ && r.size == key.size() && std::memcmp(r.text, key.data(), key.size()) == 0)
            return r.text;
        r = {Keep(key), key.size(), build_};
        return r.text;
    }

    // The parser's element counts saturate at 0xFFFFFF; beyond that they are counted.
    template <class Container>
    static size_t Count(Container c) {
        size_t n = c.size();
        if (n < 0xFFFFFF) return n;
        n = 0;
        for (auto it = c.begin(); it != c.end(); ++it) ++n;
        return n;
    }

    void MarkShadowed(JsonValue* m, size_t n) {
        if (n < 2) return;
        const size_t first = s_.duplicates.size();
        if (n <= 16) {
            for (size_t i = 0; i + 1 < n; ++i)
                for (size_t j = i + 1; j < n; ++j)
                    if (m[i].keySize_ == m[j].keySize_ &&
                        (m[i].keySize_ == 0 || (m[i].key_[0] == m[j].key_[0] && m[i].key() == m[j].key()))) {
                        m[i].flags_ |= JsonValue::kShadowed;
                        s_.duplicates.push_back({&m[i], &m[j]});
                        break;
                    }
            return;
        }
        std::unordered_map<std::string_view, size_t> next;  // key -> the nearest later member
        next.reserve(n);
        for (size_t i = n; i-- > 0;) {
            auto [it, added] = next.try_emplace(m[i].key(), i);
            if (!added) {
                m[i].flags_ |= JsonValue::kShadowed;
                s_.duplicates.push_back({&m[i], &m[it->second]});
                it->second = i;
            }
        }
        std::reverse(s_.duplicates.begin() + static_cast<std::ptrdiff_t>(first), s_.duplicates.end());
    }

    static constexpr size_t kRecentKeys = 256;
    struct RecentKey {
        const char* text = nullptr;
        size_t size = 0;
        uint64_t build = 0;
    };
    using RecentKeyTable = RecentKey[kRecentKeys];
    // Shared by the builds of a thread, each entry stamped with its build (a document's keys live
    // in that document), so a build of a small text does not clear the whole table first.
    static RecentKeyTable& RecentKeys() {
        [[gnu::tls_model("initial-exec")]] thread_local RecentKeyTable table{};
        return table;
    }
    static uint64_t NextBuild() {
        [[gnu::tls_model("initial-exec")]] thread_local uint64_t builds = 0;
        return ++builds;
    }

    JsonDocument::Storage& s_;
    int maxDepth_;
    uint64_t build_ = NextBuild();
    uint32_t order_ = 0;
    uint32_t numbers_ = 0;
    bool maybeNegativeZero_ = false;
};

namespace {

JsonError FromParser(simdjson::error_code e) {
    switch (e) {
        case simdjson::EMPTY:
            return JsonError::Empty;
        case simdjson::UTF8_ERROR:
            return JsonError::InvalidUtf8;
        case simdjson::DEPTH_ERROR:
            return JsonError::TooDeep;
        case simdjson::NUMBER_ERROR:
        case simdjson::NUMBER_OUT_OF_RANGE:
            return JsonError::BadNumber;
        default:
            return JsonError::Syntax;
    }
}

bool IsBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

}  // namespace

JsonDocument::JsonDocument() : storage_(std::make_unique<Storage>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

Result<JsonDocument> JsonDocument::Parse(std::string_view text, int maxDepth) {
    JsonDocument doc;
    if (Status s = doc.Reparse(text, maxDepth); !s) return std::move(s.error());
    return doc;
}

static_assert(JsonDocument::kPadding >= simdjson::SIMDJSON_PADDING);

void JsonDocument::Clear() {
    if (!storage_) storage_ = std::make_unique<Storage>();
    Storage& s = *storage_;
    s.values.Reset();
    s.text.Reset();
    s.root = JsonValue();
    s.offsets.clear();
    s.indexed = false;
    s.lines.clear();
    s.duplicates.clear();
}

Status JsonDocument::Reparse(std::string_view text, int maxDepth) {
    Clear();
    std::string& source = storage_->source;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    source.reserve(text.size() + kPadding);
    source.assign(text);
    return Build(maxDepth);
}

Status JsonDocument::Reparse(std::string&& text, int maxDepth) {
    Clear();
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (text.capacity() < text.size() + kPadding) text.reserve(text.size() + kPadding);
    storage_->source = std::move(text);
    return Build(maxDepth);
}

Status JsonDocument::Build(int maxDepth) {
    Storage& s = *storage_;
    if (IsBlank(s.source)) return MakeJsonError(JsonError::Empty, "the text is empty");

    // One parser per thread, grown as needed: setting one up costs more than parsing a small text.
    // The tree keeps nothing of the parser's, so the parser is free again once `Fill` returns.
    [[gnu::tls_model("initial-exec")]] thread_local simdjson::dom::parser parser;
    if (parser.capacity() < s.source.size() || parser.max_depth() != kParserDepth) {
        if (parser.allocate(std::max<size_t>(s.source.size(), 4096), kParserDepth) != simdjson::SUCCESS)
            return MakeJsonError(JsonError::Syntax, "the text is too large to parse");
    }
    simdjson::dom::element root;
    if (auto e = parser.parse(s.source.data(), s.source.size(), false).get(root); e != simdjson::SUCCESS) {
        JsonError kind = FromParser(e);
        std::optional<size_t> at;
        std::string what;
        if (kind == JsonError::InvalidUtf8) {
            at = JsonScanner::FindInvalidUtf8(s.source);
            what = "the text is not valid UTF-8";
        } else if (auto fault = JsonScanner::FindFault(s.source, maxDepth)) {
            // The reader's own limit is lower than the parser's: nesting beyond it comes first.
            if (fault->tooDeep) kind = JsonError::TooDeep;
            at = fault->offset;
            what = std::move(fault->expected);
        } else {
            what = kind == JsonError::TooDeep
                       ? "more than " + std::to_string(maxDepth) + " objects and arrays are nested"
                       : std::string(JsonErrorText(kind));
        }
        DataError error = MakeJsonError(kind, std::move(what));
        if (at) {
            int line = 0, column = 0;
            s.Place(*at, line, column);
            error.At(line, column);
        }
        s.source.clear();
        return error;
    }
    JsonTreeBuilder builder(s, maxDepth);
    if (!builder.Fill(root, s.root, 0)) {
        DataError error = MakeJsonError(JsonError::TooDeep, "more than " + std::to_string(maxDepth) +
                                                                " objects and arrays are nested here");
        JsonValue placed;
        placed.order_ = builder.tooDeepOrder;
        int line = 0, column = 0;
        Locate(placed, line, column);
        error.At(line, column);
        s.root = JsonValue();
        s.values.Reset();
        s.text.Reset();
        return error;
    }
    return {};
}

const JsonValue& JsonDocument::root() const {
    return storage_->root;
}

std::string_view JsonDocument::text() const {
    return storage_->source;
}

void JsonDocument::Locate(const JsonValue& value, int& line, int& column) const {
    line = column = 0;
    const Storage& s = *storage_;
    s.Index();
    if (value.order() >= s.offsets.size()) return;
    s.Place(s.offsets[value.order()], line, column);
}

const std::vector<JsonDocument::Duplicate>& JsonDocument::duplicates() const {
    return storage_->duplicates;
}

std::string_view JsonDocument::NumberText(const JsonValue& number) const {
    const Storage& s = *storage_;
    s.Index();
    if (!number.IsNumber() || number.order() >= s.offsets.size()) return {};
    return JsonScanner::NumberAt(s.source, s.offsets[number.order()]);
}

DataError JsonDocument::ErrorAt(const JsonValue& value, std::string message, int code) const {
    DataError e(std::move(message), code);
    int line = 0, column = 0;
    Locate(value, line, column);
    if (line > 0) e.At(line, column);
    return e;
}

}  // namespace platform
