// `JsonDocument`: a JSON text parsed into a tree of `JsonValue`s, which it owns.
//
// `Parse` validates the whole text with simdjson's DOM parser (syntax, UTF-8, numbers, nesting)
// before it builds anything, then copies it into the tree in one pass; one leading UTF-8
// byte-order mark is skipped. At most `maxDepth` objects and arrays may nest (an empty innermost
// one counts too). A refused text gives a `DataError` with its `JsonError` kind as the code, the
// line and column of the fault (1-based, columns in characters) and what was expected there
// ("expected ',' or '}' after a member"); the caller adds the file with `InFile`.
//
// The values stay where they are for the life of the document, also when the document is moved.
// `Locate` gives a value's line and column: the first call reads the text again once to index
// every value, so warnings and errors cost nothing until there is one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"
#include "Platform/Json/JsonValue.h"

namespace platform {

class JsonDocument {
public:
    static constexpr int kMaxDepth = 64;

    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    static Result<JsonDocument> Parse(std::string_view text, int maxDepth = kMaxDepth);
    // Replaces this document with the tree of `text`, reusing its storage (for readers that parse
    // many small texts); on failure the document is empty (a null root).
    Status Reparse(std::string_view text, int maxDepth = kMaxDepth);
    // The same for a text handed over: kept without a copy when it has room for the parser's
    // padding after it (`kPadding` bytes of capacity beyond its size; `Files::ReadText` leaves them).
    Status Reparse(std::string&& text, int maxDepth = kMaxDepth);
    static constexpr size_t kPadding = 64;

    const JsonValue& root() const;
    // The text as parsed (after a byte-order mark).
    std::string_view text() const;

    // 1-based line and column of the first character of `value`, a value of this document (of a
    // member: its value, not its key).
    void Locate(const JsonValue& value, int& line, int& column) const;
    // Object members given again later in the same object, each with the next member of its key,
    // in document order of the earlier one (readers skip them; some readers warn).
    struct Duplicate {
        const JsonValue* earlier;
        const JsonValue* later;
    };
    const std::vector<Duplicate>& duplicates() const;

    // The text of a number of this document as written ("0.50", "1e3").
    std::string_view NumberText(const JsonValue& number) const;
    // `message` placed at `value`.
    DataError ErrorAt(const JsonValue& value, std::string message, int code = 0) const;

private:
    friend class JsonTreeBuilder;
    void Clear();
    // The tree of the text in the storage.
    Status Build(int maxDepth);
    struct Storage;
    std::unique_ptr<Storage> storage_;
};

}  // namespace platform
