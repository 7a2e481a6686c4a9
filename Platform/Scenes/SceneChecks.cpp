/*
 * Keeps data checks by component type and, for a given type, walks its chain of base types to find
 * or run those that apply, the most derived type's first.
 */
#include "Platform/Scenes/SceneChecks.h"

#include <unordered_map>

namespace platform {
namespace {

// Built on first use, so checks registered by static initialisers in other source files find it
// ready.
std::unordered_multimap<const TypeInfo*, SceneChecks::Check>& Registry() {
    static std::unordered_multimap<const TypeInfo*, SceneChecks::Check> checks;
    return checks;
}

}  // namespace

// The result exists so that a static bool can be initialised by the call.
bool SceneChecks::Register(const TypeInfo* type, Check check) {
    Registry().emplace(type, std::move(check));
    return true;
}

bool SceneChecks::Has(const TypeInfo* type) {
    for (const TypeInfo* t = type; t; t = t->base)
        if (Registry().count(t)) return true;
    return false;
}

void SceneChecks::Run(const Component& component, const TypeInfo* type, SceneCheckNotes& notes) {
    for (const TypeInfo* t = type; t; t = t->base) {
        auto [begin, end] = Registry().equal_range(t);
        for (auto it = begin; it != end; ++it) it->second(component, notes);
    }
}

}  // namespace platform
