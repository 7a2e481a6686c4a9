#include "Platform/Core/World.h"

#include <algorithm>

#include "Platform/Core/Log.h"

namespace platform {

void World::Destroy(Object* target, float delaySeconds) {
    if (!target) return;
    if (delaySeconds > 0) {
        timedDestroys_.push_back({target->handle(), time_.time, static_cast<double>(delaySeconds)});
        return;
    }
    Mark(target);
}

void World::Mark(Object* target) {
    if (SceneObject* so = AsSceneObject(target)) {
        if (so->life().IsMarked() || so->life().IsGone()) return;
        MarkSubtree(so);
        pendingDestroy_.push_back(so->handle());
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->life().IsMarked() || c->life().IsGone()) return;
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroy: a Transform cannot be destroyed on its own ({0}).", c->name());
            return;
        }
        Lifecycle::Mark(c);
        routines_.OwnerMarked(c);
        pendingDestroy_.push_back(c->handle());
    }
}

void World::MarkSubtree(SceneObject* obj) {
    for (Component* c : obj->components_) {
        Lifecycle::Mark(c);  // its transform among them: the object too
        routines_.OwnerMarked(c);
    }
    for (Transform* child : obj->transform_->children_) MarkSubtree(child->sceneObject());
}

void World::DestroyImmediate(Object* target) {
    if (!target) return;
    if (SceneObject* so = AsSceneObject(target)) {
        if (so->life().IsTearingDown()) return;
        MarkSubtree(so);
        TeardownObjects(std::span<SceneObject* const>(&so, 1));
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->life().IsTearingDown() || dynamic_cast<Transform*>(c)) return;
        Lifecycle::Mark(c);
        routines_.OwnerMarked(c);
        TeardownComponent(c);
    }
}

void World::TeardownObjects(std::span<SceneObject* const> given) {
    Borrowed<SceneObject*> roots(objectLists_);
    for (SceneObject* r : given)
        if (!r->life().IsTearingDown()) roots->push_back(r);
    if (roots->empty()) return;
    // Post-order (children first) over every root, roots in the given order. Everything in it is
    // marked as being torn down before the first callback runs, so that a Destroy or
    // DestroyImmediate of any of it from inside those callbacks does nothing more; a subtree that
    // an enclosing teardown already holds is left to that one. The callbacks may add components
    // or destroy them: each pass walks a copy of an object's components.
    Borrowed<SceneObject*> order(objectLists_);
    for (SceneObject* r : *roots) CollectForTeardown(r, *order);
    Borrowed<Component*> components(componentLists_);
    for (SceneObject* o : *order) {
        components->assign(o->components_.begin(), o->components_.end());
        for (Component* c : *components) Lifecycle::Disable(c);
    }
    for (SceneObject* o : *order) {
        components->assign(o->components_.begin(), o->components_.end());
        for (Component* c : *components) {
            if (c->life().IsGone() || c->life().IsDestroyCalled()) continue;
            StopAllRoutines(c);
            CancelInvoke(c, {}, true);
            Lifecycle::RunOnDestroy(c);
        }
    }
    // Children made during teardown go with their parents.
    order->clear();
    for (SceneObject* r : *roots)
        if (!r->life().IsGone()) AppendSubtree(r, *order);
    for (SceneObject* o : *order) {
        // The transform goes last: the object is gone with it.
        for (Component* c : o->components_)
            if (c != o->transform_) ReleaseComponent(c);
        ReleaseComponent(o->transform_);
        o->activeInHierarchy_ = false;
        o->ReleaseHandle();
    }
    // A few roots leave their lists by pointer (no object is read); many leave in one pass per
    // scene (a whole scene may be going). The order of what stays is unchanged: nothing to renumber.
    constexpr size_t kFewRoots = 8;
    std::vector<Scene*> scenes;
    for (SceneObject* r : *roots) {
        if (r->transform_->parent_) {
            DetachFromParent(r);
        } else if (Scene* sc = r->scene_) {
            if (roots->size() <= kFewRoots)
                EraseRoot(sc, r);
            else if (std::find(scenes.begin(), scenes.end(), sc) == scenes.end()) {
                scenes.push_back(sc);
            }
        }
        graveyard_.push_back(r);
    }
    for (Scene* sc : scenes)
        std::erase_if(sc->roots_, [](const SceneObject* o) { return o->life().IsGone(); });
}

void World::CollectForTeardown(SceneObject* o, std::vector<SceneObject*>& order) {
    if (o->life().IsTearingDown()) return;
    for (Component* c : o->components_) Lifecycle::BeginTeardown(c);  // the transform: the object too
    for (Transform* child : o->transform_->children_) CollectForTeardown(child->sceneObject(), order);
    order.push_back(o);
}

void World::ReleaseComponent(Component* c) {
    if (c->life().IsGone()) return;
    // Left in the start queue and the frame lists (which skip it) until the graveyard is flushed.
    lifecycle_.Release(c);
    StopAllRoutines(c);
    if (Lifecycle::Callbacks(c) & (kCallbackUpdate | kCallbackLateUpdate))
        if (Scene* s = c->sceneObject()->scene_) ++s->deadInLists_;
    UnindexComponent(c);
    Lifecycle::EndRefs(c);
}

void World::TeardownComponent(Component* c) {
    if (c->life().IsTearingDown()) return;
    Lifecycle::BeginTeardown(c);
    Lifecycle::Disable(c);
    StopAllRoutines(c);
    CancelInvoke(c, {}, true);
    Lifecycle::RunOnDestroy(c);
    if (c->life().IsGone()) return;  // its object's teardown, run from OnDestroy, took it along
    ReleaseComponent(c);
    std::erase(c->sceneObject()->components_, c);
    graveyard_.push_back(c);
}

void World::UnloadScene(Scene* scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& p) { return p.get() == scene; });
    if (it == scenes_.end()) return;
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    RebuildLoadedView();
    owned->loaded_ = false;
    if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    orderDirty_ = true;
    Scene* raw = owned.get();
    dyingScenes_.push_back(std::move(owned));
    std::vector<SceneObject*> roots = raw->roots_;
    for (SceneObject* r : roots) MarkSubtree(r);
    TeardownObjects(roots);
}

}  // namespace platform
