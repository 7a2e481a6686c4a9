// `SceneChecks`: what a component's scene data means beyond its types, checked on every built
// object of a scene or template (and by `game --check`): a spawn zone without a ground layer can
// never spawn, a negative count spawns nothing. Such data loads and runs; the check only warns,
// with the file, line and column of the field's value (of the component entry when the data does
// not give the field).
//
// A component type registers its check once, in its .cpp:
//
//     PLATFORM_SCENE_CHECK(SpawnZone, [](const SpawnZone& z, SceneCheckNotes& notes) {
//         if (z.minEnemies < 0) notes.Warn("minEnemies", "is " + std::to_string(z.minEnemies) + "; ...");
//     })
//
// A check reads the built component as its fields left it, before anything wakes; it must not
// change it. The checks of a type's base types run too.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

class Component;

class SceneCheckNotes {
public:
    struct Note {
        std::string field;  // the member the note is about ("minEnemies"); empty: the component
        std::string message;
    };
    void Warn(std::string_view field, std::string message) {
        notes.push_back({std::string(field), std::move(message)});
    }
    std::vector<Note> notes;
};

class SceneChecks {
public:
    using Check = std::function<void(const Component& component, SceneCheckNotes& notes)>;

    static bool Register(const TypeInfo* type, Check check);
    template <class T>
    static bool Add(void (*check)(const T&, SceneCheckNotes&)) {
        return Register(TypeOf<T>(), [check](const Component& c, SceneCheckNotes& notes) {
            check(static_cast<const T&>(c), notes);
        });
    }
    // The checks of `component`'s type and of its base types.
    static void Run(const Component& component, const TypeInfo* type, SceneCheckNotes& notes);
    // True when `type` or one of its base types has a check.
    static bool Has(const TypeInfo* type);
};

}  // namespace platform

#define PLATFORM_SCENE_CHECK_NAME2(a, b) a##b
#define PLATFORM_SCENE_CHECK_NAME(a, b) PLATFORM_SCENE_CHECK_NAME2(a, b)
// `...`: a function or capture-free lambda `void(const Type&, SceneCheckNotes&)`.
#define PLATFORM_SCENE_CHECK(Type, ...)                                                   \
    [[maybe_unused]] static const bool PLATFORM_SCENE_CHECK_NAME(kSceneCheck, __LINE__) = \
        ::platform::SceneChecks::Add<Type>(+(__VA_ARGS__));
