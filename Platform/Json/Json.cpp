#include "Platform/Json/Json.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/Json/FieldReader.h"
#include "Platform/Json/JsonFields.h"

namespace platform {
namespace {

bool IsRecordType(const TypeInfo* t) {
    return t && (t->kind == TypeKind::Record || t->kind == TypeKind::Object);
}

int64_t EnumValue(const TypeInfo* t, const void* p) {
    switch (t->enumBytes) {
        case 1:
            return t->enumSigned ? *static_cast<const int8_t*>(p) : *static_cast<const uint8_t*>(p);
        case 2:
            return t->enumSigned ? *static_cast<const int16_t*>(p) : *static_cast<const uint16_t*>(p);
        case 8:
            return *static_cast<const int64_t*>(p);
        default:
            return t->enumSigned ? *static_cast<const int32_t*>(p) : *static_cast<const uint32_t*>(p);
    }
}

// A record held through a null shared pointer.
bool IsAbsentRecord(const Value& v, const TypeInfo* t) {
    return t->kind == TypeKind::Record && (v.kind() != Value::Kind::Record || !v.AsRecord().data);
}

// Strings, eight bytes at a time (the standard bit tricks: a byte below n has its high bit set in
// `x - n * 0x01..01` and clear in `x`, exactly for the first such byte; a byte equal to c is zero in
// `x ^ c * 0x01..01`). The escapes: \" \\ \b \f \n \r \t, other control characters as \u00XX.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes, the first in the lowest bits.
uint64_t Load8(const char* p) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    return x;
}
// The high bits of the bytes among the eight that need an escape; the lowest one set is the first.
uint64_t EscapeMask(uint64_t x) {
    auto below = [](uint64_t v, uint64_t n) { return (v - n * kOnes) & ~v & kHighBits; };
    return below(x, 0x20) | below(x ^ ('"' * kOnes), 1) | below(x ^ ('\\' * kOnes), 1);
}

// Valid UTF-8; most text is ASCII, which needs no further check.
bool IsValidText(std::string_view s) {
    size_t i = 0;
    uint64_t high = 0;
    for (; i + 8 <= s.size(); i += 8) high |= Load8(s.data() + i);
    for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
    return (high & kHighBits) == 0 || simdjson::validate_utf8(s.data(), s.size());
}

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}
// The letter of a two-character escape, or 0 for a \u00XX one.
char ShortEscape(unsigned char c) {
    switch (c) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '\b':
            return 'b';
        case '\f':
            return 'f';
        case '\n':
            return 'n';
        case '\r':
            return 'r';
        case '\t':
            return 't';
        default:
            return 0;
    }
}
// What escaping adds to a character.
size_t EscapeExtra(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return !NeedsEscape(c) ? 0 : ShortEscape(c) ? 1 : 5;
}

// The length of `s` escaped (without the quotes).
size_t EscapedSize(std::string_view s) {
    size_t n = s.size();
    const char* p = s.data();
    const char* const end = p + s.size();
    for (; end - p >= 8; p += 8)
        if (EscapeMask(Load8(p)))
            for (int i = 0; i < 8; ++i) n += EscapeExtra(p[i]);
    for (; p < end; ++p) n += EscapeExtra(*p);
    return n;
}

// Writes `s` escaped at `p`, which has room for `EscapedSize(s)` bytes; gives the end.
char* WriteEscaped(char* p, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    const char* q = s.data();
    const char* const end = q + s.size();
    while (q < end) {
        if (end - q >= 8) {
            // Eight bytes are copied whole (at least as many are still to come out), then kept up
            // to the first that needs an escape.
            const uint64_t mask = EscapeMask(Load8(q));
            std::memcpy(p, q, 8);
            const size_t plain = mask ? static_cast<size_t>(std::countr_zero(mask)) / 8 : 8;
            p += plain;
            q += plain;
            if (plain == 8) continue;
        } else if (!NeedsEscape(static_cast<unsigned char>(*q))) {
            *p++ = *q++;
            continue;
        }
        const auto c = static_cast<unsigned char>(*q++);
        *p++ = '\\';
        if (const char e = ShortEscape(c)) {
            *p++ = e;
        } else {
            *p++ = 'u', *p++ = '0', *p++ = '0', *p++ = kHex[c >> 4], *p++ = kHex[c & 0xF];
        }
    }
    return p;
}

template <class N>
void AppendNumber(std::string& out, N v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The writer's text: a buffer written through a pointer, grown as needed and cut to its length at
// the end (appending to a string piece by piece costs more than the numbers' conversions).
class Out {
public:
    explicit Out(size_t expected) {
        text_.resize(expected < 64 ? 64 : expected);
        data_ = text_.data();
        capacity_ = text_.size();
    }
    char* Room(size_t n) {
        if (used_ + n > capacity_) [[unlikely]]
            Grow(n);
        return data_ + used_;
    }
    void Put(char c) {
        *Room(1) = c;
        ++used_;
    }
    void Put(std::string_view v) {
        std::memcpy(Room(v.size()), v.data(), v.size());
        used_ += v.size();
    }
    void Spaces(size_t n) {
        std::memset(Room(n), ' ', n);
        used_ += n;
    }
    template <class N>
    void Number(N v) {
        char* at = Room(32);
        used_ = static_cast<size_t>(std::to_chars(at, at + 32, v).ptr - data_);
    }
    // Appends `s` quoted and escaped; false when it is not valid UTF-8.
    bool String(std::string_view s) {
        if (!IsValidText(s)) return false;
        // Every byte escaped takes at most six: room for the worst case first.
        char* at = Room(s.size() * 6 + 2);
        char* p = at;
        *p++ = '"';
        p = WriteEscaped(p, s);
        *p++ = '"';
        used_ += static_cast<size_t>(p - at);
        return true;
    }
    size_t size() const { return used_; }
    std::string Take() {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    [[gnu::noinline]] void Grow(size_t n) {
        text_.resize(std::max(text_.size() * 2, used_ + n));
        data_ = text_.data();
        capacity_ = text_.size();
    }

    std::string text_;
    char* data_ = nullptr;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

// The path of a failed value, spelt out as the writer unwinds.
struct WriteFault {
    JsonError kind = JsonError::None;
    std::string path;
    void Under(std::string_view key) {
        path = path.empty() ? std::string(key) : std::string(key) + (path[0] == '[' ? "" : ".") + path;
    }
    void Under(size_t index) {
        std::string step = std::to_string(index);
        step.insert(0, 1, '[').append(path.empty() || path[0] == '[' ? "]" : "].").append(path);
        path = std::move(step);
    }
};

class Writer {
public:
    Writer(bool indented, size_t expected) : out(expected), indented_(indented) {}

    Out out;
    WriteFault fault;

    // `depth`: 1 for the top level; members are indented `depth` levels.
    bool Record(const TypeInfo* t, const void* data, int depth) {
        if (depth > Json::kMaxDepth) return Fail(JsonError::TooDeep);
        out.Put('{');
        bool first = true;
        const DataMembers& table = DataMembers::Of(t);
        for (size_t i = 0; i < table.record.size(); ++i) {
            const DataMember& m = table.record[i];
            const FieldInfo* f = m.field;
            // Members stored as their type names them are read in place; the rest are boxed.
            Value v;
            if (!m.inPlace) {
                v = f->get(data);
                if (IsAbsentRecord(v, f->type)) continue;
            }
            if (!first) out.Put(',');
            first = false;
            NewLine(depth);
            out.Put(table.recordKeys[i]);
            out.Put(indented_ ? std::string_view(": ") : std::string_view(":"));
            if (m.inPlace ? !ItemAt(f->AddressIn(const_cast<void*>(data)), f->type, depth)
                          : !Item(v, f->type, depth)) {
                fault.Under(m.name);
                return false;
            }
        }
        if (!first) NewLine(depth - 1);
        out.Put('}');
        return true;
    }

private:
    bool Fail(JsonError e) {
        fault.kind = e;
        return false;
    }

    void NewLine(int level) {
        if (!indented_) return;
        out.Put('\n');
        out.Spaces(static_cast<size_t>(level) * 4);
    }

    bool Float(float f) {
        if (!std::isfinite(f)) return Fail(JsonError::NonFinite);
        out.Number(f);
        return true;
    }
    bool Double(double d) {
        if (!std::isfinite(d)) return Fail(JsonError::NonFinite);
        out.Number(d);
        return true;
    }
    bool String(std::string_view s) { return out.String(s) || Fail(JsonError::InvalidUtf8); }

    // A value inside a container at `depth`.
    bool Item(const Value& v, const TypeInfo* t, int depth) {
        switch (t->kind) {
            case TypeKind::Bool:
                out.Put(v.AsBool() ? std::string_view("true") : std::string_view("false"));
                return true;
            case TypeKind::Int:
            case TypeKind::Enum:
                out.Number(v.AsInt());
                return true;
            case TypeKind::Float:
                return Float(v.AsFloat());
            case TypeKind::Double:
                return Double(v.AsDouble());
            case TypeKind::String:
                return String(v.AsString());
            case TypeKind::Record:
                return Record(t, v.AsRecord().data.get(), depth + 1);
            case TypeKind::List:
                return List(v, t->element, depth + 1);
            default:
                return Fail(JsonError::Unsupported);
        }
    }

    // A value stored in place at `p` (StoredInPlace), inside a container at `depth`.
    bool ItemAt(const void* p, const TypeInfo* t, int depth) {
        switch (t->kind) {
            case TypeKind::Bool:
                out.Put(*static_cast<const bool*>(p) ? std::string_view("true") : std::string_view("false"));
                return true;
            case TypeKind::Int:
                out.Number(*static_cast<const int*>(p));
                return true;
            case TypeKind::Enum:
                out.Number(static_cast<int>(EnumValue(t, p)));
                return true;
            case TypeKind::Float:
                return Float(*static_cast<const float*>(p));
            case TypeKind::Double:
                return Double(*static_cast<const double*>(p));
            case TypeKind::String:
                return String(*static_cast<const std::string*>(p));
            case TypeKind::Record:
                return Record(t, p, depth + 1);
            case TypeKind::List: {
                const int inner = depth + 1;
                if (inner > Json::kMaxDepth) return Fail(JsonError::TooDeep);
                out.Put('[');
                const size_t n = t->listSize(p);
                for (size_t i = 0; i < n; ++i) {
                    if (i) out.Put(',');
                    NewLine(inner);
                    if (!ItemAt(t->listElement(p, i), t->element, inner)) {
                        fault.Under(i);
                        return false;
                    }
                }
                if (n) NewLine(inner - 1);
                out.Put(']');
                return true;
            }
            default:
                return Fail(JsonError::Unsupported);
        }
    }

    bool List(const Value& v, const TypeInfo* element, int depth) {
        if (depth > Json::kMaxDepth) return Fail(JsonError::TooDeep);
        out.Put('[');
        bool first = true;
        const std::vector<Value>& items = v.AsList();
        for (size_t i = 0; i < items.size(); ++i) {
            if (IsAbsentRecord(items[i], element)) continue;
            if (!first) out.Put(',');
            first = false;
            NewLine(depth);
            if (!Item(items[i], element, depth)) {
                fault.Under(i);
                return false;
            }
        }
        if (!first) NewLine(depth - 1);
        out.Put(']');
        return true;
    }

    bool indented_;
};

// The commonest record texts are a saved component's state: a flat object of a few integers,
// true/false and plain strings ({"level":10,"xp":70}). For those the general path's fixed costs
// (copying the text for the parser, the parser's passes, the tree) outweigh the reading; this reads
// them straight into the record. It takes only what it is sure of and answers false, having written
// nothing, for anything else (fractions, escapes, non-ASCII bytes, null, nesting, unknown or
// duplicate keys, fields read through setters, any fault): the general path then reads the text,
// with its own messages. What it does write is what the general path writes for the same text.
class FlatReader {
public:
    static constexpr size_t kMaxText = 512;

    static bool Read(std::string_view text, const TypeInfo* type, void* record) {
        if (text.size() > kMaxText) return false;
        const DataMembers& table = DataMembers::Of(type);
        if (table.record.size() > 64) return false;
        FlatReader r(text);
        return r.Parse(table) && r.Apply(record);
    }

private:
    // Trivial, so the table of them costs nothing to set up.
    struct Staged {
        const DataMember* member;
        const char* text;  // a string's content
        size_t size;
        int64_t number;
        bool negativeZero;
    };
    static constexpr size_t kMaxMembers = 16;

    explicit FlatReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    void Space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    bool Eat(char c) {
        Space();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    // A string of printable ASCII without escapes (so valid UTF-8 and its own content).
    bool PlainString(const char*& text, size_t& size) {
        if (p_ == end_ || *p_ != '"') return false;
        const char* start = ++p_;
        while (p_ < end_ && *p_ != '"') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c > 0x7E || c == '\\') return false;
            ++p_;
        }
        if (p_ == end_) return false;
        text = start;
        size = static_cast<size_t>(p_ - start);
        ++p_;
        return true;
    }
    // An integer token of at most 10 digits (no fraction, no exponent), as JSON spells it.
    bool Integer(Staged& s) {
        const bool negative = p_ < end_ && *p_ == '-';
        if (negative) ++p_;
        const char* digits = p_;
        int64_t v = 0;
        size_t n = 0;
        for (; p_ < end_ && *p_ >= '0' && *p_ <= '9'; ++p_) {
            if (++n > 10) return false;
            v = v * 10 + (*p_ - '0');
        }
        if (n == 0 || (n > 1 && *digits == '0')) return false;
        if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
        s.number = negative ? -v : v;
        s.negativeZero = negative && v == 0;
        return true;
    }
    bool Word(std::string_view w) {
        if (static_cast<size_t>(end_ - p_) < w.size() || std::memcmp(p_, w.data(), w.size()) != 0)
            return false;
        p_ += w.size();
        return true;
    }
    bool Scalar(Staged& s) {
        Space();
        if (p_ == end_) return false;
        switch (s.member->field->type->kind) {
            case TypeKind::Bool:
                s.number = Word("true") ? 1 : 0;
                return s.number == 1 || Word("false");
            case TypeKind::Int:
                return Integer(s) && s.number >= INT32_MIN && s.number <= INT32_MAX;
            case TypeKind::Float:
            case TypeKind::Double:
                return Integer(s);
            case TypeKind::String:
                return PlainString(s.text, s.size);
            default:
                return false;
        }
    }
    bool Parse(const DataMembers& table) {
        if (!Eat('{')) return false;
        if (Eat('}')) return End();
        uint64_t seen = 0;
        size_t hint = 0;
        do {
            if (count_ == kMaxMembers) return false;
            Space();
            const char* keyText = nullptr;
            size_t keySize = 0;
            if (!PlainString(keyText, keySize) || !Eat(':')) return false;
            const std::string_view key(keyText, keySize);
            const DataMember* m = table.FindRecordField(key, hint);
            if (!m || !m->inPlace) return false;
            const uint64_t bit = uint64_t{1} << static_cast<size_t>(m - table.record.data());
            if (seen & bit) return false;
            seen |= bit;
            Staged& s = staged_[count_++];
            s = Staged{m, nullptr, 0, 0, false};
            if (!Scalar(s)) return false;
        } while (Eat(','));
        return Eat('}') && End();
    }
    bool End() {
        Space();
        return p_ == end_;
    }
    bool Apply(void* record) const {
        for (size_t i = 0; i < count_; ++i) {
            const Staged& s = staged_[i];
            void* at = s.member->field->AddressIn(record);
            switch (s.member->field->type->kind) {
                case TypeKind::Bool:
                    *static_cast<bool*>(at) = s.number != 0;
                    break;
                case TypeKind::Int:
                    *static_cast<int*>(at) = static_cast<int>(s.number);
                    break;
                case TypeKind::Float:
                    *static_cast<float*>(at) = s.negativeZero ? -0.0f : static_cast<float>(s.number);
                    break;
                case TypeKind::Double:
                    *static_cast<double*>(at) = s.negativeZero ? -0.0 : static_cast<double>(s.number);
                    break;
                default:
                    static_cast<std::string*>(at)->assign(s.text, s.size);
            }
        }
        return true;
    }

    const char* p_;
    const char* end_;
    Staged staged_[kMaxMembers];
    size_t count_ = 0;
};

}  // namespace

Result<std::string> Json::Write(const TypeInfo* type, const void* record, bool indented) {
    if (!IsRecordType(type) || !record) return MakeJsonError(JsonError::Unsupported);
    // The last text written for this type tells how much room the next one needs.
    const DataMembers& table = DataMembers::Of(type);
    Writer w(indented, table.lastWritten + table.lastWritten / 8);
    if (!w.Record(type, record, 1)) {
        DataError e = MakeJsonError(w.fault.kind);
        e.path = std::move(w.fault.path);
        return e;
    }
    table.lastWritten = w.out.size();
    return w.out.Take();
}

Status Json::Read(const JsonDocument& doc, const JsonValue& object, const TypeInfo* type, void* record) {
    if (!IsRecordType(type) || !record) return MakeJsonError(JsonError::Unsupported);
    return FieldReader(doc, FieldRules::Records()).ReadRecord(object, type, record);
}

Status Json::Read(std::string_view text, const TypeInfo* type, void* record) {
    if (!IsRecordType(type) || !record) return MakeJsonError(JsonError::Unsupported);
    if (FlatReader::Read(text, type, record)) return {};
    // One document per thread serves the reads of small texts (the saved states of every
    // component) without allocating; a read that starts inside another (a setter that loads an
    // asset) gets a document of its own. (The thread's variables sit in the library's static
    // thread storage: the game and its tests link the library, none loads it later.)
    [[gnu::tls_model("initial-exec")]] thread_local JsonDocument scratch;
    [[gnu::tls_model("initial-exec")]] thread_local bool busy = false;
    if (busy) {
        JsonDocument own;
        Status result = own.Reparse(text);
        return result ? Read(own, own.root(), type, record) : result;
    }
    busy = true;
    Status result = scratch.Reparse(text);
    if (result) result = Read(scratch, scratch.root(), type, record);
    busy = false;
    return result;
}

bool Json::AppendString(std::string& out, std::string_view s) {
    if (!IsValidText(s)) return false;
    const size_t at = out.size();
    out.resize(at + EscapedSize(s) + 2);
    char* p = out.data() + at;
    *p++ = '"';
    p = WriteEscaped(p, s);
    *p = '"';
    return true;
}

std::string Json::NumberText(float v) {
    std::string s;
    AppendNumber(s, v);
    return s;
}

std::string Json::NumberText(double v) {
    std::string s;
    AppendNumber(s, v);
    return s;
}

}  // namespace platform
