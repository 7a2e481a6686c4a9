// `SceneDocument`: the object tree a scene file (or template file) describes, read from its JSON
// and checked for shape before anything is built.
//
// Scene file:    { "objects": [ <object>, ... ] }
// Template file: <object>   (resource files, `<assets>/Resources/<Path>.json`, too)
// Object:        { "name": "Player", "tag": "Player", "layer": 0, "active": true,
//                  "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                  "components": [ { "type": "PlayerLevelSystem", "fields": { ... } } ],
//                  "children": [ <object>, ... ] }
//                or { "template": "Enemies/Wolf", <any of the keys above> }: the template file's
//                object, with the given name, tag, layer, active flag and pose replacing its own and
//                the given components and children added after its own.
// Defaults: name "Object", tag "Untagged", layer 0 (0..31), active, identity pose, unit scale.
// Unknown keys are errors (a misspelt key would otherwise be dropped in silence). A pose value
// beyond the float range is an error, as it is for a float field. The Transform is
// implicit: a component entry of type Transform is an error. Component types are looked up in the
// reflection registry by full or simple name and must be creatable components.
//
// References in a scene file's field data are paths from the scene root ("Systems/SceneLoader");
// in a template file's data they are relative to the template's own object ("." is that object,
// "Head/Eye" a descendant), so a template works wherever it is placed and whatever it is named.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/Maths.h"
#include "Platform/Reflection/Value.h"
#include "Platform/Scenes/SceneJson.h"

namespace platform {

struct TypeInfo;
class SceneTemplates;

// A problem in scene data: the file, the place in it, the object (path from the root of that
// file's tree) and what. "Scene data error in Assets/Scenes/Arena.scene.json:12:9, object 'Gate':
// ..."
struct SceneError {
    std::string file;
    std::string objectPath;  // empty when the problem is not in one object
    std::string message;
    int line = 0;  // 1-based; 0 when unknown
    int column = 0;
    std::string ToString() const;
    // The same error placed at `node` (its line and column).
    static SceneError At(const SceneJson* node, std::string file, std::string objectPath,
                         std::string message);
};

struct SceneObjectDesc;
struct FieldInfo;
struct PropertyInfo;

// A field value the check already read, for the build to set as it is: values that need no built
// object (numbers, bools, text, enums, vectors and lists of them).
struct ScenePreparedValue {
    const FieldInfo* field = nullptr;
    const PropertyInfo* property = nullptr;
    std::string_view key;
    Value value;
};

struct SceneComponentDesc {
    const TypeInfo* type = nullptr;
    const SceneJson* fields = nullptr;         // an object node, or null
    const SceneObjectDesc* refRoot = nullptr;  // refs in `fields` are relative to it; null: scene root
    std::string file;                          // the file these fields come from
    // Filled by the check: when every member was prepared, the build sets these and reads nothing.
    std::vector<ScenePreparedValue> prepared;
    bool allPrepared = false;
};

struct SceneObjectDesc {
    std::string name = "Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees
    Vector3 scale{1, 1, 1};
    std::vector<SceneComponentDesc> components;
    std::vector<std::unique_ptr<SceneObjectDesc>> children;
    SceneObjectDesc* parent = nullptr;
    // Filled by the check: the component types the built object will carry, Transform first.
    std::vector<const TypeInfo*> builtTypes;

    std::string Path() const;
};

class SceneDocument {
public:
    std::string label;  // the file, for messages
    bool isTemplate = false;
    std::vector<std::unique_ptr<SceneObjectDesc>> roots;    // a template has exactly one
    std::vector<std::shared_ptr<const SceneJson>> sources;  // keeps the field nodes alive

    // A scene file's objects. Template files are fetched through `templates`.
    static std::optional<SceneError> ReadScene(std::shared_ptr<const SceneJson> json, std::string label,
                                               SceneTemplates& templates, SceneDocument& out);
    // A template file's object as a document of its own (a dormant template).
    static std::optional<SceneError> ReadTemplate(std::string_view path, SceneTemplates& templates,
                                                  SceneDocument& out);
    // An object description parsed elsewhere (a resource file), read like a template file's
    // object: one root, references in its data relative to that root.
    static std::optional<SceneError> ReadObject(std::shared_ptr<const SceneJson> json, std::string label,
                                                SceneTemplates& templates, SceneDocument& out);
};

}  // namespace platform
