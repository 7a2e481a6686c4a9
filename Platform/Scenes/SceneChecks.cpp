#include "Platform/Scenes/SceneChecks.h"

#include <unordered_map>

namespace platform {
namespace {

std::unordered_multimap<const TypeInfo*, SceneChecks::Check>& Registry() {
    static std::unordered_multimap<const TypeInfo*, SceneChecks::Check> checks;
    return checks;
}

}  // namespace

bool SceneChecks::Register(const TypeInfo* type, Check check) {
    Registry().emplace(type, std::move(check));
    return true;
}

void SceneChecks::Run(const Component& component, const TypeInfo* type, SceneCheckNotes& notes) {
    // Most types have no check anywhere in their line: that answer is kept per type.
    [[gnu::tls_model("initial-exec")]] thread_local std::unordered_map<const TypeInfo*, bool> checked;
    [[gnu::tls_model("initial-exec")]] thread_local size_t registered = 0;
    if (registered != Registry().size()) {
        checked.clear();
        registered = Registry().size();
    }
    auto [known, added] = checked.try_emplace(type, false);
    if (added)
        for (const TypeInfo* t = type; t; t = t->base)
            known->second = known->second || Registry().count(t) > 0;
    if (!known->second) return;
    for (const TypeInfo* t = type; t; t = t->base) {
        auto [begin, end] = Registry().equal_range(t);
        for (auto it = begin; it != end; ++it) it->second(component, notes);
    }
}

}  // namespace platform
