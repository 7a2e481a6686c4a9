// `Json`: reflected records to JSON text and back, driven by the type registry.
//
// What is written: a record's public instance fields that have a JSON form, the base types' fields
// first, each type's in declaration order; the field names are the keys (JsonFields.h). Private and
// static fields, and fields without a JSON form (refs, engine objects, event lists, maps ...), are
// neither written nor read (their keys are ignored like unknown ones). Every reflected record is
// written, whatever its serializable flag says. Forms:
//   bool          true / false
//   int, enum     an integer ("3", "-12")
//   float, double the shortest text that reads back to the same value: "0.1", "1", "-0", "1e-07"
//   string        quoted; \" \\ \b \f \n \r \t escaped, other control characters as \u00XX
//                 (lowercase hex), everything else as its own UTF-8 bytes
//   record        an object (vectors and quaternions are records: {"x":1,"y":2,"z":3})
//   list          an array
// The writer never writes null: a record held through a null shared pointer, as a field or as a
// list element, is left out. A NaN or infinite float or double fails the write (`NonFinite`), a
// string that is not valid UTF-8 fails it (`InvalidUtf8`), and nesting beyond `kMaxDepth` fails it
// (`TooDeep`, which also stops a record that reaches itself); the error's path names the field
// ("items[3].weight"). A failed write gives no text. Layouts: compact `{"a":1,"b":[1,2]}`;
// indented: one member or element per line, 4 spaces per level, `"key": value`, empty objects and
// arrays as `{}` and `[]`, no final line break. The text is UTF-8 without a byte-order mark.
// Writing, reading and writing again gives the same bytes.
//
// Reading parses the text (JsonDocument.h: syntax, UTF-8 and depth checked, one leading
// byte-order mark skipped) and reads it with the record rules of `FieldReader`; a small flat text
// that it is sure of (integers, true/false and strings of printable ASCII without escapes, into
// fields stored in place, no key twice) is read straight into the record, with the same result:
//   - a top level that is not an object parses to nothing: `NotAnObject`, apart from `Syntax`;
//   - a missing key keeps the field's value, an unknown key is ignored, the last duplicate wins
//     (a null last duplicate keeps the value the field had before the read);
//   - a nested record reads into a copy of the field's current value (its missing keys keep
//     theirs); list elements start from their type's defaults;
//   - null: a string reads "", any other field keeps its value; in a list, a null string element
//     reads "" and any other null element is skipped;
//   - any other JSON type than the field's fails the whole read (`WrongType`); an int or enum field
//     takes only integral numbers within 32 bits, a float field any number within the float range,
//     read as the float nearest to its text (never through a double);
//   - on any failure the record is left unchanged: every value is checked before any is written.
// Failures are `DataError`s with the `JsonError` as code (`JsonErrorOf`), the line and column and
// the field's path. Nothing throws.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Json/JsonDocument.h"
#include "Platform/Json/JsonError.h"
#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

class Json {
public:
    static constexpr int kMaxDepth = JsonDocument::kMaxDepth;

    // `record` points at an instance of `type`, a record or an engine object type.
    static Result<std::string> Write(const TypeInfo* type, const void* record, bool indented = false);
    static Status Read(std::string_view text, const TypeInfo* type, void* record);
    // Reads `object`, a value of `doc` parsed elsewhere (a reader that looks at the text first).
    static Status Read(const JsonDocument& doc, const JsonValue& object, const TypeInfo* type, void* record);

    template <class T>
    static Result<std::string> ToJson(const T& record, bool indented = false) {
        return Write(TypeOf<T>(), &record, indented);
    }
    template <class T>
    static Status FromJson(std::string_view text, T& record) {
        return Read(text, TypeOf<T>(), &record);
    }

    // Appends `s` as a quoted, escaped JSON string; false (and `out` unchanged) when `s` is not
    // valid UTF-8.
    static bool AppendString(std::string& out, std::string_view s);
    // Shortest round-trip text of a finite number ("0.1", "1", "-0", "1e+20").
    static std::string NumberText(float v);
    static std::string NumberText(double v);
};

template <class T>
Result<std::string> ToJson(const T& record, bool indented = false) {
    return Json::ToJson(record, indented);
}
template <class T>
Status FromJson(std::string_view text, T& record) {
    return Json::FromJson(text, record);
}

}  // namespace platform
