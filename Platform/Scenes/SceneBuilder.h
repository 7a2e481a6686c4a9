// `SceneBuilder`: checks a `SceneDocument` against the reflection registry and builds its objects.
//
// Check (before anything is built or unloaded): every component type, every field name, every
// value against its field's type, every reference and event-list target, and the one-per-object
// rule of types marked single. Every problem goes to `SceneProblems`, each naming the file, the
// line and column, the object path and the field or type; so do the warnings (a key given twice,
// an enum number that names no value of its enum).
//
// Build, in two steps so that references may point anywhere in the tree: `CreateObjects` makes
// every object with its pose, tag, layer, active flag and components (companions that a type
// requires are added first; a later entry of that type in the data configures the companion
// instead of adding a second one); `SetFields` then writes the field values in object order and,
// within an object, in component and data order; of a key given twice only the last counts. Then
// each built component's data checks run (SceneChecks.h) and their warnings are kept for the
// caller (`warnings`, `LogWarnings`). The caller brackets both with `World::BeginBuild` /
// `EndBuild`, so nothing wakes before the tree is done.
//
// Field values (`"fields": {"name": value}`) are matched to instance fields of any access, then to
// writable properties (such as a behaviour's "enabled"), and read by the one field reader
// (Json/FieldReader.h, scene rules):
//   int                 an integral number in range (3 or 3.0)
//   float, double       any number in the type's range
//   bool, string        true/false, a string (null reads as "")
//   enum                an integer or the name of one of its values
//   Vector2/3/4         [x, y(, z(, w))] or {"x": .., ...}
//   Quaternion          [x, y, z, w], [x, y, z] as Euler degrees, or {"x": .., "w": ..}
//   record              an object of its fields (missing ones keep their defaults); null keeps the default
//   named asset         (a type flagged `kTypeNamedAsset`: clips, mixers, materials, meshes, shaders,
//                       textures) also the asset's name as a string, handed to the member's setter,
//                       which resolves it through the type's `Find`; the check resolves it first, so
//                       a name that finds nothing is a wrong value; "" clears the member
//   list                an array; null keeps the default; null records in it are skipped
//   Ref<T>              {"ref": "Path/To/Object"} with an optional "component": "TypeName", or
//                       {"template": "Enemies/Wolf"} for the dormant template object; null clears it.
//                       Without "component", Ref<SceneObject> takes the object and Ref<SomeComponent>
//                       the first component of that type on it.
//   event list          an array of calls: {"target": "Path"(, "component": "Type") | "singleton": "Type",
//                       "method": "Name"(, "arg": value | "dynamic": true)}. A fixed argument is read
//                       as the parameter type of the first public one-parameter method of that name;
//                       a dynamic call needs a public method taking the event's own value type.
#pragma once

#include <vector>

#include "Platform/Scenes/SceneDocument.h"

namespace platform {

class World;
class Scene;
class SceneObject;
class Component;

class SceneBuilder {
public:
    // Fills each object's `builtTypes`; every problem goes to `problems`.
    static void Check(SceneDocument& doc, SceneTemplates& templates, SceneProblems& problems);

    SceneBuilder(const SceneDocument& doc, SceneTemplates& templates, World& world);
    // Roots of `scene`, or dormant templates when `scene` is null. Returns the roots.
    std::vector<SceneObject*> CreateObjects(Scene* scene);
    // Problems here (none for a checked document) are logged and the field is skipped.
    void SetFields();
    // What the components' data checks said about the built objects.
    const std::vector<DataError>& warnings() const { return warnings_; }
    void LogWarnings() const;

private:
    SceneObject* Create(const SceneObjectDesc& desc, SceneObject* parent, Scene* scene);

    const SceneDocument& doc_;
    SceneTemplates& templates_;
    World& world_;
    std::vector<const SceneObjectDesc*> order_;  // pre-order
    std::vector<SceneObject*> objects_;          // by `SceneObjectDesc::index`
    struct Built {
        const SceneComponentDesc* desc;
        Component* component;
        const SceneObjectDesc* owner;
    };
    std::vector<Built> components_;  // in object order, and within an object in data order
    std::vector<DataError> warnings_;
    // The rotation made last: objects of a file often share one.
    Vector3 lastEuler_{0, 0, 0};
    Quaternion lastRotation_{1, 0, 0, 0};
};

}  // namespace platform
