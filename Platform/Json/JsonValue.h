// `JsonValue`: a parsed JSON text as a plain tree, for readers that do not go through a reflected
// record (the preferences file) and for the record reader itself.
//
// `Parse` validates the whole text with simdjson (syntax, UTF-8, at most `kMaxDepth` nested
// objects and arrays) before it builds anything; one leading UTF-8 byte-order mark is skipped.
// Objects keep their members in document order, duplicates included (`Find` gives the last one).
// Numbers keep their exact text, so each reader converts with its own precision: a float field
// reads "0.1" as the float nearest to 0.1 (never through a double), and "-0" keeps its sign.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Json/JsonError.h"

namespace platform {

class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    static constexpr int kMaxDepth = 64;

    // Replaces `out` with the tree of `text`; on failure `out` is left as it was.
    static JsonError Parse(std::string_view text, JsonValue& out);

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsObject() const { return type_ == Type::Object; }
    bool AsBool() const { return boolean_; }
    // A string's content (unescaped, UTF-8), or a number's text as written.
    const std::string& text() const { return text_; }
    const std::vector<JsonValue>& items() const { return items_; }
    const std::vector<std::pair<std::string, JsonValue>>& members() const { return members_; }
    // The last member of that key, or null.
    const JsonValue* Find(std::string_view key) const;

    // Number conversions. An int takes only integral numbers within 32 bits ("3", "3.0", "1e2";
    // "-0" reads 0): a fraction is `WrongType`, a larger magnitude `OutOfRange`. A float or double
    // is the nearest value to the text; beyond the type's range is `OutOfRange`, below its
    // smallest step reads as a zero of the text's sign. Not a number: `WrongType`.
    JsonError ToInt(int& out) const;
    JsonError ToFloat(float& out) const;
    JsonError ToDouble(double& out) const;

private:
    friend struct JsonTreeBuilder;
    Type type_ = Type::Null;
    bool boolean_ = false;
    double approx_ = 0.0;  // numbers: the parser's double, used only to tell underflow from overflow
    std::string text_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

}  // namespace platform
