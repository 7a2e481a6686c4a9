/*
 * Writes and reads line-based records closed by a count and a checksum. The constructor writes the
 * header, `Add` appends escaped lines to `text_`, and `Finish` returns a copy with the end line
 * added. `Parse` goes the other way: it cuts off the last line, decodes the records before it,
 * then checks count and checksum against what it read. Both sides share `Escape`/`Unescape` and
 * `Checksum`, so a change to one side of a pair must be matched in the other.
 */
#include "Platform/Dialogue/RecordText.h"

#include <charconv>

namespace platform {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

// The bytes that may stand unescaped. `Unescape` uses the same test, so a raw byte that `Escape`
// would have encoded is refused on reading.
bool Plain(unsigned char c) {
    return c > 0x20 && c < 0x7F && c != '%';
}

// Lower-case digits give -1, so "%2f" is malformed while "%2F" is '/'.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Fills the digits from the right, four bits at a time, so small hashes keep their leading zeros
// and the text is always 16 characters long.
std::string HashText(uint64_t h) {
    static constexpr char kLower[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i) {
        s[static_cast<size_t>(i)] = kLower[h & 0xF];
        h >>= 4;
    }
    return s;
}

// Splits a line at single spaces.
std::vector<std::string_view> Split(std::string_view line) {
    // Neighbouring, leading or trailing spaces yield empty parts, which are kept: "a  b" gives
    // "a", "" and "b". `Unescape` then rejects the empty part, so stray spaces in a record are an
    // error.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t sp = line.find(' ', start);
        if (sp == std::string_view::npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, sp - start));
        start = sp + 1;
    }
}
}  // namespace

// The magic is written unescaped, so it must hold no space or line break; otherwise `Parse` would
// not find exactly two parts in the header.
RecordText::RecordText(std::string_view magic, int version) {
    text_.append(magic);
    text_ += ' ';
    text_ += std::to_string(version);
    text_ += '\n';
}

void RecordText::Add(std::string_view tag, const std::vector<std::string>& fields) {
    text_ += Escape(tag);
    for (const std::string& f : fields) {
        text_ += ' ';
        text_ += Escape(f);
    }
    text_ += '\n';
    ++count_;
}

std::string RecordText::Finish() const {
    std::string out = text_;
    // The end line goes into the copy, not into `text_`, so more records can be added and `Finish`
    // called again. The count leaves out the header, but the checksum covers it.
    out += "end ";
    out += std::to_string(count_);
    out += ' ';
    out += HashText(Checksum(text_));
    out += '\n';
    return out;
}

std::string RecordText::Escape(std::string_view raw) {
    // A lone "%" cannot be confused with a real percent sign, which is written "%25".
    if (raw.empty()) return "%";
    std::string out;
    out.reserve(raw.size());
    for (char ch : raw) {
        auto c = static_cast<unsigned char>(ch);
        if (Plain(c)) {
            out += ch;
        } else {
            out += '%';
            // High half first: a space is 0x20, so "a b" becomes "a%20b".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::optional<std::string> RecordText::Unescape(std::string_view field) {
    // Must come before the loop, which would reject a "%" without two digits after it.
    if (field == "%") return std::string();
    if (field.empty()) return std::nullopt;
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        auto c = static_cast<unsigned char>(field[i]);
        if (c == '%') {
            // Both digits must lie inside the field: in "%4" the index 0 + 2 equals the size 2, so
            // it is refused.
            if (i + 2 >= field.size()) return std::nullopt;
            int hi = HexDigit(field[i + 1]);
            int lo = HexDigit(field[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>((hi << 4) | lo);
            i += 2;
        } else if (Plain(c)) {
            out += field[i];
        } else {
            return std::nullopt;
        }
    }
    return out;
}

uint64_t RecordText::Checksum(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (char c : bytes) {
        // The cast keeps bytes above 0x7F from being sign-extended, so the hash is the same
        // whether `char` is signed or not.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

RecordText::ParseResult RecordText::Parse(std::string_view text, std::string_view magic, int version) {
    ParseResult result;
    auto fail = [&result](int line, std::string why) {
        result.error = line > 0 ? "line " + std::to_string(line) + ": " + why : why;
        return result;
    };
    if (text.empty()) return fail(0, "empty");
    if (text.back() != '\n') return fail(0, "truncated (no final line break)");
    // The last line is "end <count> <hash>"; the hash covers everything before it.
    size_t lastStart = text.rfind('\n', text.size() - 2);
    lastStart = lastStart == std::string_view::npos ? 0 : lastStart + 1;
    std::string_view body = text.substr(0, lastStart);
    std::string_view endLine = text.substr(lastStart, text.size() - 1 - lastStart);

    // Filled locally and moved into the result only after the last check, so a failed parse never
    // exposes a partial document.
    Document doc;
    int lineNo = 0;
    size_t pos = 0;
    int records = 0;
    while (pos < body.size()) {
        // A non-empty `body` ends with a line break, because it is cut just after one, so this
        // search always succeeds.
        size_t nl = body.find('\n', pos);
        std::string_view line = body.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        auto parts = Split(line);
        if (lineNo == 1) {
            if (parts.size() != 2 || parts[0] != magic)
                return fail(lineNo, "not a " + std::string(magic) + " text");
            int v = 0;
            auto r = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), v);
            // The pointer check demands that the number uses up the whole part, so "1x" is refused
            // even though it starts with a valid 1.
            if (r.ec != std::errc() || r.ptr != parts[1].data() + parts[1].size() || v != version)
                return fail(lineNo, "unsupported version '" + Escape(parts[1]) + "'");
            continue;
        }
        Record rec;
        rec.line = lineNo;
        for (size_t i = 0; i < parts.size(); ++i) {
            auto value = Unescape(parts[i]);
            if (!value) return fail(lineNo, "malformed field");
            if (i == 0)
                rec.tag = std::move(*value);
            else
                rec.fields.push_back(std::move(*value));
        }
        doc.records.push_back(std::move(rec));
        ++records;
    }
    if (lineNo == 0) return fail(0, "no header line");
    auto endParts = Split(endLine);
    // Only the last line is read as the end line, so a record may itself carry the tag "end".
    if (endParts.size() != 3 || endParts[0] != "end") return fail(lineNo + 1, "truncated (no end line)");
    long long count = -1;
    auto r = std::from_chars(endParts[1].data(), endParts[1].data() + endParts[1].size(), count);
    if (r.ec != std::errc() || r.ptr != endParts[1].data() + endParts[1].size() || count != records)
        return fail(lineNo + 1, "record count does not match");
    if (endParts[2] != HashText(Checksum(body))) return fail(lineNo + 1, "checksum does not match");
    result.document = std::move(doc);
    return result;
}

}  // namespace platform
