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
//
// Problems: the reader goes on after one, so a file's every problem is found at once
// (`SceneProblems`, up to `kMaxErrors` errors). Each is a `DataError` with the file, the line and
// column, the object's path from the root of its file's tree in `path`, and what is wrong; a
// misspelt name carries the nearest valid names. A load fails on the first error; warnings (a key
// given twice, a value out of its meaning) are only logged.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Maths.h"
#include "Platform/Core/Result.h"
#include "Platform/Json/JsonDocument.h"

namespace platform {

struct TypeInfo;
class SceneTemplates;
struct SceneObjectDesc;

// What a file's checks found. The first error is the one a failed load reports.
struct SceneProblems {
    static constexpr size_t kMaxErrors = 64;
    std::vector<DataError> errors;
    std::vector<DataError> warnings;

    bool Error(DataError e);  // false once the limit is reached: stop looking
    void Warn(DataError e) {
        if (warnings.size() < kMaxErrors) warnings.push_back(std::move(e));
    }
    bool full() const { return errors.size() >= kMaxErrors; }
};

// "Scene data error in <file>:<line>:<column>, object '<path>': <message>" (or "warning").
std::string SceneProblemText(const DataError& e, bool warning = false);

// One parsed file of a document: a scene file, or a template file it uses.
struct SceneSource {
    std::string label;  // the file, for messages
    std::shared_ptr<const JsonDocument> json;
};

struct SceneComponentDesc {
    const TypeInfo* type = nullptr;
    const JsonValue* entry = nullptr;          // the component entry
    const JsonValue* fields = nullptr;         // an object node, or null
    const SceneObjectDesc* refRoot = nullptr;  // refs in `fields` are relative to it; null: scene root
    const SceneSource* source = nullptr;       // the file these fields come from
};

struct SceneObjectDesc {
    std::string_view name = "Object";  // views into the document's files
    std::string_view tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees
    Vector3 scale{1, 1, 1};
    std::vector<SceneComponentDesc> components;
    std::vector<SceneObjectDesc*> children;
    SceneObjectDesc* parent = nullptr;
    const JsonValue* entry = nullptr;  // the object entry (of the scene file for a template's copy)
    const SceneSource* source = nullptr;
    size_t index = 0;  // among the document's objects, in the order they were read
    // Filled by the check where the object's types are not simply the Transform and one per
    // component entry (a companion a type requires, a type allowed once): the component types the
    // built object will carry, Transform first. Empty otherwise; `BuiltTypes` gives them either way.
    std::vector<const TypeInfo*> builtTypes;

    std::string Path() const;
    std::vector<const TypeInfo*> BuiltTypes() const;
    // True when the built object will carry a component of `type` (or of a class derived from it).
    bool Carries(const TypeInfo* type) const;

private:
    // Calls `f` with the types `BuiltTypes` lists, in order, until it returns true.
    template <class F>
    bool AnyBuiltType(F&& f) const;
};

class SceneDocument {
public:
    std::string label;  // the file, for messages
    bool isTemplate = false;
    std::vector<SceneObjectDesc*> roots;  // a template has exactly one
    // The files read, first the document's own; they keep the field nodes alive.
    std::vector<std::shared_ptr<SceneSource>> sources;

    // A scene file's objects. Template files are fetched through `templates`.
    static void ReadScene(std::shared_ptr<const JsonDocument> json, std::string label,
                          SceneTemplates& templates, SceneDocument& out, SceneProblems& problems);
    // A template file's object as a document of its own (a dormant template).
    static void ReadTemplate(std::string_view path, SceneTemplates& templates, SceneDocument& out,
                             SceneProblems& problems);
    // An object description parsed elsewhere (a resource file), read like a template file's
    // object: one root, references in its data relative to that root.
    static void ReadObject(std::shared_ptr<const JsonDocument> json, std::string label,
                           SceneTemplates& templates, SceneDocument& out, SceneProblems& problems);

    // A new object description owned by the document.
    SceneObjectDesc& NewObject();
    size_t objectCount() const { return objectCount_; }
    // The source record of a file read into this document.
    const SceneSource& AddSource(std::shared_ptr<const JsonDocument> json, std::string label);

    // Warnings for every key given twice in the document's files.
    void WarnDuplicates(SceneProblems& problems) const;

private:
    // Descriptions in runs that never move, each run twice the one before (up to a limit), so a
    // large scene file takes few allocations and a template file a small one.
    std::vector<std::unique_ptr<SceneObjectDesc[]>> runs_;
    size_t lastRunSize_ = 0;
    size_t lastRunUsed_ = 0;
    size_t objectCount_ = 0;
};

}  // namespace platform
