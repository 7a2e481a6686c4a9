// `RecordText`: the line format of the package stand-ins' own saved data (the dialogue save string,
// the inventory files). We parse it ourselves, so saved data is never run as code.
//
//     <magic> <version>
//     <tag> <field> <field> ...          one record a line, fields separated by one space
//     end <record count> <checksum>
//
// Every field is escaped: bytes outside the printable ASCII range, the space, '%' and any byte
// that could break a line become "%XX" (two upper-case hex digits), and an empty field is "%".
// The checksum is the FNV-1a 64-bit hash (16 lower-case hex digits) of every byte before the
// "end" line. `Parse` refuses a text that is truncated, altered, from another format or version,
// or holds a malformed escape, and says why; it never throws and its work is linear in the
// text's length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RecordText {
public:
    struct Record {
        std::string tag;
        std::vector<std::string> fields;  // unescaped
        int line = 0;                     // 1-based line in the text
    };
    struct Document {
        std::vector<Record> records;
    };
    struct ParseResult {
        std::optional<Document> document;  // set on success
        std::string error;                 // why it was refused ("line 3: bad escape")
    };

    RecordText(std::string_view magic, int version);

    // Appends one record.
    void Add(std::string_view tag, const std::vector<std::string>& fields);
    // The whole text, "end" line included.
    std::string Finish() const;

    static ParseResult Parse(std::string_view text, std::string_view magic, int version);

    static std::string Escape(std::string_view raw);
    static std::optional<std::string> Unescape(std::string_view field);
    static uint64_t Checksum(std::string_view bytes);

private:
    std::string text_;
    int count_ = 0;
};

}  // namespace platform
