/*
 * Looks up components by type and objects by tag or path. Type queries combine the per-type index
 * with a cached list of matching types, and use the order numbers that EnsureOrder brings up to
 * date to return results in scene order. Tag and path queries walk the root lists instead, loaded
 * scenes first and the persistent scene last, so an earlier scene wins when several objects match.
 */
#include "Platform/Core/World.h"

#include <algorithm>

namespace platform {

// Considers only types that have an entry in byType_ when the list is built, so a cached list
// holds good only until a new type enters the index.
const std::vector<const TypeInfo*>& World::TypesDerivedFrom(const TypeInfo* t) {
    auto it = derivedCache_.find(t);
    if (it != derivedCache_.end()) return it->second;
    std::vector<const TypeInfo*> list;
    for (auto& [type, comps] : byType_)
        if (type->IsSubclassOf(t)) list.push_back(type);
    return derivedCache_.emplace(t, std::move(list)).first->second;
}

// Visits components grouped by type, not in scene order, so callers that care about order must
// sort or compare. fn runs while the index itself is being iterated and must not add or remove
// components.
template <class Fn>
void World::ForEachOfType(const TypeInfo* type, bool includeInactive, Fn&& fn) {
    EnsureOrder();
    for (const TypeInfo* t : TypesDerivedFrom(type)) {
        auto it = byType_.find(t);
        if (it == byType_.end()) continue;
        for (Component* c : it->second) {
            const SceneObject* o = c->sceneObject();
            // Objects with order_ UINT32_MAX are passed over even when inactive ones are asked
            // for.
            if (c->life().IsGone() || o->order_ == UINT32_MAX) continue;
            if (!includeInactive && !o->activeInHierarchy_) continue;
            fn(c);
        }
    }
}

// Orders by object first, then by creation: a component on object 4 precedes one on object 7, and
// on the same object sequence 10 precedes 12. Sequence numbers are handed out by a counter, which
// settles ties.
bool World::InSceneOrder(const Component* a, const Component* b) {
    const uint32_t oa = a->sceneObject()->order_, ob = b->sceneObject()->order_;
    return oa != ob ? oa < ob : Lifecycle::Sequence(a) < Lifecycle::Sequence(b);
}

std::vector<Component*> World::FindObjectsByType(const TypeInfo* type, bool includeInactive) {
    std::vector<Component*> out;
    ForEachOfType(type, includeInactive, [&](Component* c) { out.push_back(c); });
    // The type index mostly holds its components in scene order already: a check is one pass.
    if (!std::is_sorted(out.begin(), out.end(), InSceneOrder))
        std::sort(out.begin(), out.end(), InSceneOrder);
    return out;
}

// Keeps the smallest component in a single pass, giving the same answer as the front of
// FindObjectsByType without building or sorting a list.
Component* World::FindFirstObjectByType(const TypeInfo* type, bool includeInactive) {
    Component* best = nullptr;
    ForEachOfType(type, includeInactive, [&](Component* c) {
        if (!best || InSceneOrder(c, best)) best = c;
    });
    return best;
}

size_t World::CountByType(const TypeInfo* type, bool includeInactive) {
    size_t n = 0;
    ForEachOfType(type, includeInactive, [&](Component*) { ++n; });
    return n;
}

// The root lists are copied before walking. Objects already gone are left out even when inactive
// ones are included.
std::vector<SceneObject*> World::AllObjects(bool includeInactive) {
    std::vector<SceneObject*> out;
    auto visit = [&](SceneObject* root) {
        root->VisitSubtree(includeInactive, [&](const SceneObject* o) {
            if (!o->life().IsGone()) out.push_back(const_cast<SceneObject*>(o));
            return true;
        });
    };
    for (auto& s : scenes_)
        for (SceneObject* r : std::vector<SceneObject*>(s->roots_)) visit(r);
    for (SceneObject* r : std::vector<SceneObject*>(persistent_->roots_)) visit(r);
    return out;
}

// Sees active objects only and gathers all of them before comparing tags, so its cost grows with
// the scene even if the first one matches.
SceneObject* World::FindWithTag(std::string_view tag) {
    for (SceneObject* o : AllObjects(false))
        if (o->tag_ == tag) return o;
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : AllObjects(false))
        if (o->tag_ == tag) out.push_back(o);
    return out;
}

// Leading slashes are dropped, then the first name picks a root and the rest is searched below it:
// "/A/B/C" gives root "A" and rest "B/C". If the rest is not found, the next root of the same name
// is tried. Inactive roots match too, and "A/" finds A itself because the rest is empty.
SceneObject* World::FindByPath(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    auto tryRoots = [&](const std::vector<SceneObject*>& roots) -> SceneObject* {
        for (SceneObject* r : roots) {
            if (r->life().IsGone() || r->name_ != first) continue;
            if (rest.empty()) return r;
            if (Transform* t = r->transform_->Find(rest)) return t->sceneObject();
        }
        return nullptr;
    };
    for (auto& s : scenes_)
        if (SceneObject* o = tryRoots(s->roots_)) return o;
    return tryRoots(persistent_->roots_);
}

}  // namespace platform
