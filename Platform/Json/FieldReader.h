// `FieldReader`: the one reader of reflected data from a JSON tree. Records (`Json::Read`: saves,
// preferences records, the dialogue database, asset files) and scene data (component fields and
// event arguments in scene and template files) are read by it; `FieldRules` says where the two
// differ.
//
// Values, by the field's type:
//   bool, string    true/false, a string; null reads as "" for a string
//   int             an integral number within 32 bits (3 or 3.0; `JsonValue::ToInt`)
//   float, double   any number within the type's range (`JsonValue::ToFloat`, `ToDouble`)
//   enum            an integer (with `enumNames`, also the name of one of its values)
//   record          an object of its fields; missing ones keep their value
//   list            an array of its element type
//   (scene data only, through `FieldReaderHooks`) references, event lists; named assets as names
// Null: a string reads ""; a record or a list keeps its value; with `nullKeepsAnyValue` a bool,
// number or enum keeps its value too (else null is a wrong value for them). In a list a null
// string element reads "", a null record element is skipped, and other null elements are skipped
// or wrong as above. The last duplicate of a key wins: earlier ones are skipped (`shadowed`).
//
// Failures are `DataError`s with the `JsonError` kind as code (`WrongType`, `OutOfRange`, ...),
// the line and column of the value, and the field's path below the record being read
// ("waves[2].weight") in `path`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Json/JsonDocument.h"
#include "Platform/Reflection/TypeInfo.h"

namespace platform {

class EventListBase;
struct DataMember;
struct DataMembers;

struct FieldRules {
    // Records: public instance fields with a JSON form (JsonFields.h). Scene data: fields of any
    // access, then writable properties, set through their setters.
    bool sceneMembers = false;
    // A key that names no member is an error (with the nearest names); else it is ignored.
    bool unknownKeysFail = false;
    bool nullKeepsAnyValue = true;
    bool enumNames = false;
    // Vector2/3/4 as [x, y(, z(, w))], Quaternion as [x, y, z, w] or Euler degrees [x, y, z].
    bool mathArrays = false;
    // A record value starts from its type's defaults; else from the member's current value.
    bool recordsFromDefaults = false;
    // A named asset (`kTypeNamedAsset`) may be given as its name, which must find one.
    bool namedAssets = false;
    // Warnings for values out of their meaning: an enum number that names none of its values.
    bool warnings = false;
    // A string member also takes a number (its text as written) or true/false.
    bool scalarsAsText = false;

    static FieldRules Records() { return {}; }
    static FieldRules SceneData() { return {true, true, false, true, true, true, true, true, false}; }
};

// Where a value sits below the record being read, kept as a chain on the stack and spelt out only
// for a message: "waves[2].weight".
struct FieldPath {
    const FieldPath* parent = nullptr;
    std::string_view key;  // empty for a list index
    size_t index = 0;
    std::string Text() const;
};

// What scene data adds to the record format; the scene layer answers for its own documents.
class FieldReaderHooks {
public:
    // A reference (`TypeKind::Ref` to `type->element`) given as `node` (never null): checks it,
    // and with `out` resolves it to the built object.
    virtual Status ReadRef(const JsonValue& node, const TypeInfo* type, Value* out,
                           const FieldPath& where) = 0;
    // An event list (`type->asEventList`) given as `node`: checks its calls, and with `list` adds
    // them.
    virtual Status ReadEvents(const JsonValue& node, const TypeInfo* type, EventListBase* list,
                              const FieldPath& where) = 0;

protected:
    ~FieldReaderHooks() = default;
};

class FieldReader {
public:
    FieldReader(const JsonDocument& doc, FieldRules rules, FieldReaderHooks* hooks = nullptr)
        : doc_(doc), rules_(rules), hooks_(hooks) {}

    // The members of `object` into `record`, an instance of `type` (a record or an engine
    // object); on a failure the record is as it was: a record whose fields can all be copied is
    // read straight into and copied back from a copy of itself on a failure; any other is checked
    // whole before anything is written. Record rules read in place wherever the storage allows.
    // A member of `object` named `leftOut` is neither checked nor read (its reader takes it).
    Status ReadRecord(const JsonValue& object, const TypeInfo* type, void* record,
                      std::string_view leftOut = {});
    // The members of `object` as fields of `type`, checked without an instance. `where` names
    // the record for paths ("SpawnZone").
    Status CheckMembers(const JsonValue& object, const TypeInfo* type, const FieldPath& where);
    // The members of a checked `object` written into `instance`: plain values (bools, numbers,
    // enums, strings and lists of them) in place, the others through the members' setters.
    Status ApplyMembers(const JsonValue& object, const TypeInfo* type, void* instance,
                        const FieldPath& where);
    // One value as a `Value` of `type` (`out` null: checked only). `present` is false when null
    // kept the value (nothing to set).
    Status ReadValue(const JsonValue& node, const TypeInfo* type, Value* out, bool& present,
                     const FieldPath& where);

    // Checking (`CheckMembers`) goes on after a member that fails and puts its error here, so one
    // check finds every bad member; without it the check stops at the first.
    void CollectErrors(std::vector<DataError>* errors) { collect_ = errors; }
    // A type for messages: "int", "list of string", "reference to Transform", a record's name
    // (an enum's C++ name when it was never registered).
    static std::string TypeLabel(const TypeInfo* type);
    static std::string ReadableName(const TypeInfo* type);

    // Warnings met on the way (with `FieldRules::warnings`), in document order.
    std::vector<DataError>& warnings() { return warnings_; }
    const JsonDocument& document() const { return doc_; }

private:
    struct Dry {};
    struct At {
        void* p;
    };
    struct Boxed {
        Value* out;
        const Value* current;  // the member's value now (records that start from it), or null
    };

    template <class Sink>
    Status Read(const JsonValue& n, const TypeInfo* t, Sink sink, const FieldPath& w, bool& present);
    template <class Sink>
    Status ReadRecordValue(const JsonValue& n, const TypeInfo* t, Sink sink, const FieldPath& w,
                           bool& present);
    template <class Sink>
    Status ReadList(const JsonValue& n, const TypeInfo* t, Sink sink, const FieldPath& w, bool& present);
    // `instance` null: checking.
    Status Members(const JsonValue& object, const TypeInfo* type, void* instance, const FieldPath* where,
                   bool inPlace, std::string_view leftOut = {});
    Status Member(const JsonValue& m, const DataMembers& table, const DataMember* d, const TypeInfo* type,
                  void* instance, const FieldPath& here, bool inPlace);

    DataError Fail(const JsonValue& at, JsonError kind, std::string message, const FieldPath& where) const;

    const JsonDocument& doc_;
    FieldRules rules_;
    FieldReaderHooks* hooks_;
    std::vector<DataError>* collect_ = nullptr;
    std::vector<DataError> warnings_;
};

}  // namespace platform
