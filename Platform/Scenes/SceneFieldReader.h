// `SceneFieldReader`: reads the field data of one component entry (see SceneBuilder.h for the
// value formats) in one of two modes. Checking has no instance and no built objects: it proves that
// every value fits its field and every reference and event target exists in the document. Building
// writes the values into the instance and resolves references to the built objects.
//
// References are resolved against the document's description tree, never against the live
// world, so objects that other code creates meanwhile cannot capture a path.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Reflection/Value.h"
#include "Platform/Scenes/SceneDocument.h"

namespace platform {

class SceneObject;
class EventListBase;
struct TypeInfo;

// Where a value sits below a component's fields ("SpawnZone.waves[2].weight"), kept as a chain
// on the stack and spelt out only for a message.
struct SceneFieldPath {
    const SceneFieldPath* parent = nullptr;
    std::string_view key;  // empty for a list index
    size_t index = 0;
    std::string Text() const;
};

class SceneFieldReader {
public:
    using ObjectMap = std::unordered_map<const SceneObjectDesc*, SceneObject*>;

    // `objects` null: checking. `refRoot`: the object that relative paths start from (a template
    // instance), or null for paths from the scene root.
    SceneFieldReader(const SceneDocument& doc, SceneTemplates& templates, const ObjectMap* objects,
                     const SceneObjectDesc* refRoot)
        : doc_(doc), templates_(templates), objects_(objects), refRoot_(refRoot) {}

    // Applies every member of `fields` to `instance` (null when checking); false with `err` at the
    // first problem, naming the field.
    bool ApplyFields(const TypeInfo* type, const SceneJson& fields, void* instance, std::string& err);
    // Checking `fields` and keeping the values that need no built object in `prepared`; true in
    // `all` when that is every member, so the build need not read the data again.
    bool CheckAndPrepare(const TypeInfo* type, const SceneJson& fields,
                         std::vector<ScenePreparedValue>& prepared, bool& all, std::string& err);
    // After a failure: the node being read when it failed (for its line and column).
    const SceneJson* errorNode() const { return at_; }

private:
    enum class Read { Ok, Skip, Fail };

    bool building() const { return objects_ != nullptr; }
    bool Keeps(const TypeInfo* type);
    bool ApplyMember(const TypeInfo* owner, std::string_view key, const SceneJson& node, void* instance,
                     const SceneFieldPath& where, std::string& err);
    Read ReadValue(const SceneJson& node, const TypeInfo* type, Value* out, const SceneFieldPath& where,
                   std::string& err);
    Read ReadAssetName(const SceneJson& node, const TypeInfo* type, Value* out, const SceneFieldPath& where,
                       std::string& err);
    Read ReadRecord(const SceneJson& node, const TypeInfo* type, Value* out, const SceneFieldPath& where,
                    std::string& err);
    bool ReadRef(const SceneJson& node, const TypeInfo* target, Value* out, const SceneFieldPath& where,
                 std::string& err);
    bool ReadEvents(const SceneJson& node, const TypeInfo* argType, EventListBase* list,
                    const SceneFieldPath& where, std::string& err);
    bool ReadCall(const SceneJson& call, const TypeInfo* argType, EventListBase* list,
                  const SceneFieldPath& where, std::string& err);
    const TypeInfo* ComponentType(const SceneJson& node, const SceneFieldPath& where, std::string& err);
    const SceneObjectDesc* Find(std::string_view path) const;
    SceneObject* Built(const SceneObjectDesc* d) const;
    static bool Fail(std::string& err, const SceneFieldPath& where, const std::string& what);
    static Read FailRead(std::string& err, const SceneFieldPath& where, const std::string& what);

    const SceneDocument& doc_;
    SceneTemplates& templates_;
    const ObjectMap* objects_;
    const SceneObjectDesc* refRoot_;
    const SceneJson* at_ = nullptr;
    std::vector<ScenePreparedValue>* prepare_ = nullptr;  // checking with values kept
    bool prepareAll_ = true;
};

// True when the object described will carry a component of `type` (or of a type derived from it).
bool SceneDescCarries(const SceneObjectDesc& d, const TypeInfo* type);

}  // namespace platform
