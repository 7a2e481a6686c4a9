// `ScriptMembers`: the members that runner scripts read, write and call by name.
//
// A member is named `<Type>.<member>` after an object path: the object's first component of that
// type (simple or full name), or the object itself for "SceneObject". Without an object path,
// `<Type>.<member>` names a static member of a type: the engine services (`Screen.width`,
// `QualitySettings.shadowDistance`, `Time.timeScale`, `Cursor.lockState`, `Application.targetFrameRate`)
// and the static members that components register (`StoreManager.Instance`).
//
// A member may go on through the value it holds: `MeshRenderer.sharedMaterial.color`,
// `Transform.position.x`, `Animator.currentState`. Each step is a field, a property or a public
// method without parameters; writing through a step that holds a value record (a vector, a colour)
// writes the changed record back into the step before it.
//
// Writes go through a property's setter when the type has one of that name (a slider's `value`
// clamps and raises its change event, as `SetValue` does), else to the field. Calls take a public
// method with as many parameters as there are arguments, the first of that name whose parameters
// all fit, each argument read as its parameter's type (ScriptValues.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"
#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Runner/ScriptValues.h"

namespace platform {

class World;
class SceneObject;

class ScriptMembers {
public:
    enum class Want { Read, Write, Call };
    // The longest chain a member may be (type name parts and members together).
    static constexpr size_t kMostSteps = 32;

    // What a `<path> <Type>.<chain>` or `<Type>.<chain>` names, resolved up to the holder of its
    // last member.
    struct Member {
        std::string label;  // as the script wrote it: "Player PlayerLevelSystem.Level"
        std::string name;   // the last member
        const TypeInfo* holderType = nullptr;
        void* holder = nullptr;  // null for a static member
        bool isStatic = false;
        // The values along the chain, for writing value records back.
        struct Step {
            void* holder;
            const TypeInfo* type;
            std::string member;
            Value value;
        };
        std::vector<Step> steps;
    };

    // The holder of `<Type>` on the object at `path`: the component, or the object for SceneObject.
    struct Holder {
        void* instance = nullptr;
        const TypeInfo* type = nullptr;
        SceneObject* object = nullptr;
    };
    static Result<Holder> ResolveHolder(World& world, std::string_view path, const std::string& typeName);

    // `memberText` after the object at `path`.
    static Result<Member> Resolve(World& world, std::string_view path, std::string_view memberText,
                                  Want want);
    // `memberText` alone, a static member. Fails when the type has no static member of that name.
    static Result<Member> ResolveStatic(std::string_view memberText, Want want);
    // Whether a word names a static member (`Screen.width`), so that no object path comes first.
    static bool IsStaticName(std::string_view word);

    static Result<Value> Read(const Member& m, const TypeInfo*& type);
    static Status Write(const Member& m, std::string_view text, const ScriptValueContext& context);
    // Calls the method `m.name` with arguments written as script words; the result and its type.
    static Result<Value> Call(const Member& m, const std::vector<std::string>& args,
                              const ScriptValueContext& context, const TypeInfo*& resultType);

    // Member names for messages and completion, the type's own first, then its bases'.
    static std::vector<std::string> MemberNames(const TypeInfo* type, Want want, bool statics = false);
    // Every component type name, and "SceneObject".
    static std::vector<std::string> ComponentTypeNames();
    // The types with static members a script can reach without an object.
    static std::vector<std::string> StaticTypeNames();
    // "Type has no readable member 'x'; did you mean 'y'?"
    static std::string NoMember(const TypeInfo* type, const std::string& member, Want want);
};

}  // namespace platform
