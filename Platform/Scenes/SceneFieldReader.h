// `SceneFieldReader`: the field data of one component entry (see SceneBuilder.h for the value
// formats), read by the one field reader (`FieldReader`, scene rules) with what only scene data
// has: references and event lists, resolved here against the document's description tree, never
// against the live world, so objects that other code creates meanwhile cannot capture a path.
//
// Two modes. Checking has no instance and no built objects: it proves that every value fits its
// field and every reference and event target exists in the document, and reports every bad member
// (with the nearest names where a name is misspelt). Building writes the values into the instance
// and resolves references to the built objects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Json/FieldReader.h"
#include "Platform/Scenes/SceneDocument.h"

namespace platform {

class SceneObject;

class SceneFieldReader : public FieldReaderHooks {
public:
    // The built object of each description, by `SceneObjectDesc::index`.
    using ObjectMap = std::vector<SceneObject*>;

    // `objects` null: checking.
    SceneFieldReader(const SceneDocument& doc, SceneTemplates& templates, const ObjectMap* objects,
                     const SceneComponentDesc& component)
        : doc_(doc), templates_(templates), objects_(objects), component_(component) {}

    // Checks every member; the problems go to `problems`, placed at `owner`.
    void Check(const SceneObjectDesc& owner, SceneProblems& problems);
    // Writes every member into `instance` (a checked document gives no error).
    Status Apply(void* instance);

    // A problem of the reader (a `FieldReader` error: the path is the field's) as a scene problem
    // of the object at `objectPath` in `file`.
    static DataError AsSceneProblem(DataError e, const std::string& file, const std::string& objectPath);

    Status ReadRef(const JsonValue& node, const TypeInfo* type, Value* out, const FieldPath& where) override;
    Status ReadEvents(const JsonValue& node, const TypeInfo* type, EventListBase* list,
                      const FieldPath& where) override;

private:
    bool building() const { return objects_ != nullptr; }
    Status ReadCall(const JsonValue& call, const TypeInfo* argType, EventListBase* list,
                    const FieldPath& where);
    const TypeInfo* ComponentType(const JsonValue& node, const FieldPath& where, DataError& error) const;
    const SceneObjectDesc* Find(std::string_view path) const;
    // "no object at '...'" with the nearest paths.
    DataError NoObjectAt(const JsonValue& at, std::string_view path, const FieldPath& where) const;
    DataError HasNo(const JsonValue& at, const SceneObjectDesc& d, std::string_view path,
                    const TypeInfo* type, const FieldPath& where) const;
    SceneObject* Built(const SceneObjectDesc* d) const;
    DataError Fail(const JsonValue& at, std::string message, const FieldPath& where) const;

    const SceneDocument& doc_;
    SceneTemplates& templates_;
    const ObjectMap* objects_;
    const SceneComponentDesc& component_;
    FieldReader* reader_ = nullptr;  // while reading: for the fixed arguments of calls
};

}  // namespace platform
