#include "Platform/Core/World.h"

#include <algorithm>
#include <functional>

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
    if (auto* so = dynamic_cast<SceneObject*>(target)) {
        if (so->marked_ || so->tornDown_) return;
        MarkSubtree(so);
        pendingDestroy_.push_back(so->handle());
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->marked_ || c->tornDown_) return;
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroy: a Transform cannot be destroyed on its own ({0}).", c->name());
            return;
        }
        c->marked_ = true;
        pendingDestroy_.push_back(c->handle());
    }
}

void World::MarkSubtree(SceneObject* obj) {
    obj->marked_ = true;
    for (Component* c : obj->components_) c->marked_ = true;
    for (Transform* child : obj->transform_->children_) MarkSubtree(child->sceneObject());
}

void World::DestroyImmediate(Object* target) {
    if (!target) return;
    if (auto* so = dynamic_cast<SceneObject*>(target)) {
        if (so->tornDown_ || so->tearingDown_) return;
        MarkSubtree(so);
        TeardownObjects({so});
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->tornDown_ || c->tearingDown_ || dynamic_cast<Transform*>(c)) return;
        c->marked_ = true;
        TeardownComponent(c);
    }
}

void World::TeardownObjects(const std::vector<SceneObject*>& given) {
    std::vector<SceneObject*> roots;
    for (SceneObject* r : given)
        if (!r->tornDown_ && !r->tearingDown_) roots.push_back(r);
    // Post-order (children first) over every root, roots in the given order. Everything in it is
    // marked as being torn down before the first callback runs, so that a Destroy or
    // DestroyImmediate of any of it from inside those callbacks does nothing more; a subtree that
    // an enclosing teardown already holds is left to that one.
    std::vector<SceneObject*> order;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
        if (o->tearingDown_ || o->tornDown_) return;
        o->tearingDown_ = true;
        for (Component* c : o->components_) c->tearingDown_ = true;
        for (Transform* c : std::vector<Transform*>(o->transform_->children_)) collect(c->sceneObject());
        order.push_back(o);
    };
    for (SceneObject* r : roots) collect(r);
    for (SceneObject* o : order)
        for (Component* c : std::vector<Component*>(o->components_))
            if (c->enableRan_ && !c->tornDown_) {
                c->enableRan_ = false;
                Call(c, &Component::OnDisable, "OnDisable");
            }
    for (SceneObject* o : order)
        for (Component* c : std::vector<Component*>(o->components_)) {
            if (c->tornDown_ || c->destroyRan_) continue;
            c->destroyRan_ = true;
            StopAllRoutines(c);
            CancelInvoke(c, {}, true);
            if (c->awoken_) Call(c, &Component::OnDestroy, "OnDestroy");
        }
    // Children made during teardown go with their parents.
    std::vector<SceneObject*> all;
    for (SceneObject* r : roots)
        if (!r->tornDown_) {
            std::vector<SceneObject*> sub = Subtree(r, true);
            all.insert(all.end(), sub.begin(), sub.end());
        }
    for (SceneObject* o : all) {
        for (Component* c : o->components_) ReleaseComponent(c);
        o->tornDown_ = true;
        o->activeInHierarchy_ = false;
        o->ReleaseHandle();
    }
    // Scene roots leave their lists in one pass per scene (a whole scene may be going).
    // A few roots leave by pointer (no object is read); many leave in one pass per scene (a whole
    // scene may be going). The order of what stays is unchanged: nothing to renumber.
    constexpr size_t kFewRoots = 8;
    std::vector<Scene*> scenes;
    for (SceneObject* r : roots) {
        if (r->transform_->parent_) {
            DetachFromParent(r);
        } else if (Scene* sc = r->scene_) {
            if (roots.size() <= kFewRoots)
                EraseRoot(sc, r);
            else if (std::find(scenes.begin(), scenes.end(), sc) == scenes.end()) {
                scenes.push_back(sc);
            }
        }
        graveyard_.push_back(r);
    }
    for (Scene* sc : scenes) std::erase_if(sc->roots_, [](const SceneObject* o) { return o->tornDown_; });
}

void World::ReleaseComponent(Component* c) {
    if (c->tornDown_) return;
    c->tornDown_ = true;
    c->enableRan_ = false;
    StopAllRoutines(c);
    // Left in the start queue and the frame lists (which skip it) until the graveyard is flushed.
    if (c->pendingStart_) {
        c->pendingStart_ = false;
        startQueueNeedsPurge_ = true;
    }
    if (c->callbacks_ & (kCallbackUpdate | kCallbackLateUpdate))
        if (Scene* s = c->owner_->scene_) s->listsNeedPurge_ = true;
    UnindexComponent(c);
    c->ReleaseHandle();
}

void World::TeardownComponent(Component* c) {
    if (c->tornDown_ || c->tearingDown_) return;
    c->tearingDown_ = true;
    if (c->enableRan_) {
        c->enableRan_ = false;
        Call(c, &Component::OnDisable, "OnDisable");
    }
    StopAllRoutines(c);
    CancelInvoke(c, {}, true);
    if (!c->destroyRan_) {
        c->destroyRan_ = true;
        if (c->awoken_) Call(c, &Component::OnDestroy, "OnDestroy");
    }
    if (c->tornDown_) return;  // its object's teardown, run from OnDestroy, took it along
    ReleaseComponent(c);
    std::erase(c->owner_->components_, c);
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
