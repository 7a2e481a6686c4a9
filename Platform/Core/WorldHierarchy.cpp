/*
 * Builds and rearranges the object tree: it creates objects with their transform, links them under
 * a parent or into a scene's root list, adds components and switches activity on and off. Parent
 * links, the scene stored on every object and the cached activeInHierarchy_ flag describe the same
 * tree, so an edit has to bring all of them along. Edits relink first, then refresh the flag, and
 * only then wake or disable components, so that code run by those steps meets the tree in its new
 * state.
 */
#include "Platform/Core/World.h"

#include <algorithm>

#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Log.h"

namespace platform {

Scene* World::EnsureActiveScene() {
    if (!active_) {
        if (!scenes_.empty())
            active_ = scenes_.front().get();
        else
            active_ = CreateScene("Untitled");
    }
    return active_;
}

SceneObject* World::NewObject(std::string name, Transform* parent, Scene* scene, bool isTemplate) {
    auto* obj = new SceneObject(this, std::move(name));
    // objectSlot_ must equal the object's index in objects_: FlushGraveyard uses it to move the
    // last object into the freed slot instead of searching.
    obj->objectSlot_ = static_cast<uint32_t>(objects_.size());
    objects_.push_back(obj);
    obj->components_.reserve(2);  // the transform and, nearly always, one more
    auto* t = new Transform();
    Lifecycle::AttachTransform(t, obj, nextComponentSequence_++, buildDepth_ > 0);
    obj->transform_ = t;
    obj->components_.push_back(t);
    IndexComponent(t);
    // Template status is inherited, so even CreateObject yields a template when the parent is one.
    obj->isTemplate_ = isTemplate || (parent && parent->sceneObject()->isTemplate_);
    if (parent) {
        SceneObject* p = parent->sceneObject();
        t->parent_ = parent;
        parent->children_.push_back(t);
        obj->scene_ = p->scene_;
        obj->activeInHierarchy_ = !obj->isTemplate_ && p->activeInHierarchy_;
        // A child created under a parent already marked for destruction is marked and queued as
        // well. RunDestructions loops until the pending list is empty, so it handles the child in
        // the same call even if it was created during a teardown.
        if (p->life().IsMarked()) {
            Lifecycle::MarkObject(obj);
            pendingDestroy_.push_back(obj->handle());
        }
    } else {
        // Templates go to templates_ whatever scene was passed; other roots go to the given scene
        // or, failing that, the active one.
        AttachRoot(obj, obj->isTemplate_ ? templates_.get() : (scene ? scene : EnsureActiveScene()));
        obj->activeInHierarchy_ = !obj->isTemplate_;
    }
    t->MarkChanged();
    PlaceInOrder(obj);
    return obj;
}

SceneObject* World::CreateObject(std::string name, Transform* parent, Scene* scene) {
    return NewObject(std::move(name), parent, scene, false);
}

SceneObject* World::CreateTemplate(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, nullptr, true);
}

// Expects obj to be unlinked already and leaves the active flags to the caller. A negative or too
// large index appends. An insertion renumbers from there on: with three roots, index 1 puts obj
// second and rewrites rootIndex_ for positions 1 to 3.
void World::AttachRoot(SceneObject* obj, Scene* scene, int index) {
    obj->transform_->parent_ = nullptr;
    SetSceneRecursive(obj, scene);
    if (index < 0 || index > static_cast<int>(scene->roots_.size())) {
        obj->rootIndex_ = static_cast<uint32_t>(scene->roots_.size());
        scene->roots_.push_back(obj);
    } else {
        scene->roots_.insert(scene->roots_.begin() + index, obj);
        for (size_t i = static_cast<size_t>(index); i < scene->roots_.size(); ++i)
            scene->roots_[i]->rootIndex_ = static_cast<uint32_t>(i);
    }
}

// Leaves scene_ and the active flags as they were, so the caller must attach the object again and
// refresh them.
void World::DetachFromParent(SceneObject* obj) {
    Transform* t = obj->transform_;
    if (t->parent_) {
        std::erase(t->parent_->children_, t);
        t->parent_ = nullptr;
    } else if (obj->scene_) {
        EraseRoot(obj->scene_, obj);
    }
}

void World::EraseRoot(Scene* scene, SceneObject* root) {
    // Roots only move toward the front (they are appended, and erasing shifts later ones down):
    // search back from where this one went in.
    auto& list = scene->roots_;
    // With an empty list, size() - 1 below would wrap around to a huge index.
    if (list.empty()) return;
    // Erasing does not renumber, so rootIndex_ is an upper bound, not an exact position. With
    // roots A, B, C at 0, 1, 2, erasing A leaves C at 1 with rootIndex_ 2; the search starts at
    // min(2, 1) = 1 and finds it at once.
    size_t i = std::min<size_t>(root->rootIndex_, list.size() - 1);
    for (;; --i) {
        if (list[i] == root) {
            list.erase(list.begin() + static_cast<long>(i));
            return;
        }
        // i is unsigned, so the loop has to stop here before --i wraps below zero.
        if (i == 0) break;
    }
    std::erase(list, root);  // not where expected: the roots were reordered some other way
}

void World::SetSceneRecursive(SceneObject* obj, Scene* scene) {
    obj->scene_ = scene;
    for (Transform* c : obj->transform_->children_) SetSceneRecursive(c->sceneObject(), scene);
}

Component* World::AddComponent(SceneObject* obj, const TypeInfo* type) {
    if (!obj || obj->life().IsGone() || !type) return nullptr;
    if (!type->createObject) {
        Log::Error("AddComponent: {0} cannot be created.",
                   type->name.empty() ? std::string("type") : type->name);
        return nullptr;
    }
    if (type->disallowMultiple && obj->GetComponent(type)) {
        Log::Warning("AddComponent: {0} already has a {1}.", obj->name(), type->name);
        return nullptr;
    }
    // Required components come first, through this same method, so they get lower sequence numbers
    // and may already be awake when this one is attached. A requirement that cannot be created
    // does not stop the rest.
    for (const TypeInfo* req : type->requiredComponents)
        if (!obj->GetComponent(req)) AddComponent(obj, req);
    Object* made = type->createObject();
    auto* c = dynamic_cast<Component*>(made);
    if (!c) {
        delete made;
        return nullptr;
    }
    Lifecycle::Attach(c, obj, nextComponentSequence_++, type->callbackMask);
    obj->components_.push_back(c);
    IndexComponent(c);
    // On an inactive object or one still being built the component stays asleep; ActivatePass
    // wakes it along with the others when the object's turn comes.
    if (obj->activeInHierarchy_ && !obj->life().IsBuilding() && !obj->life().IsMarked() && !obj->isTemplate_)
        lifecycle_.Wake(c);
    return c;
}

// Only recomputes the cached flags and runs no callbacks. One inactive ancestor turns the whole
// subtree below it off, whatever the activeSelf_ of the children says.
void World::RefreshActiveInHierarchy(SceneObject* obj, bool parentActive) {
    obj->activeInHierarchy_ = !obj->isTemplate_ && parentActive && obj->activeSelf_ && !obj->life().IsGone();
    for (Transform* c : obj->transform_->children_)
        RefreshActiveInHierarchy(c->sceneObject(), obj->activeInHierarchy_);
}

void World::SetActive(SceneObject* obj, bool value) {
    if (obj->life().IsGone() || obj->activeSelf_ == value) return;
    SceneObject* parent = obj->parentObject();
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    bool was = obj->activeInHierarchy_;
    obj->activeSelf_ = value;
    // A template only records the value; CloneTree copies activeSelf_, so it takes effect in the
    // copies.
    if (obj->isTemplate_) return;
    if (obj->life().IsBuilding() && buildDepth_ > 0) {
        // Still being constructed: the build pass wakes it at its turn.
        RefreshActiveInHierarchy(obj, parentActive);
        return;
    }
    bool now = value && parentActive;
    // Under an inactive parent only activeSelf_ changes: was and now are both false, and the
    // object wakes later, when the parent is activated.
    if (was == now) return;
    if (now) {
        RefreshActiveInHierarchy(obj, parentActive);
        ActivatePass(obj);
    } else {
        DeactivatePass(obj);
    }
}

void World::AppendSubtree(SceneObject* root, std::vector<SceneObject*>& out) {
    root->VisitSubtree(true, [&](const SceneObject* o) {
        out.push_back(const_cast<SceneObject*>(o));
        return true;
    });
}

std::vector<SceneObject*> World::Subtree(SceneObject* root, bool includeInactive) {
    std::vector<SceneObject*> out;
    root->VisitSubtree(includeInactive, [&](const SceneObject* o) {
        out.push_back(const_cast<SceneObject*>(o));
        return true;
    });
    return out;
}

// The active flags must be refreshed beforehand, because the walk leaves out inactive objects.
// Waking can change the tree, so each object is checked again at its turn and before each
// component.
void World::ActivatePass(SceneObject* root) {
    std::vector<SceneObject*> order = Subtree(root, false);
    for (SceneObject* o : order) {
        if (!o->life().CanReceive() || !o->activeInHierarchy_) continue;
        // Cleared before waking: a component added during the loop is not in the comps copy, and
        // AddComponent wakes it itself only once the object is no longer building.
        Lifecycle::SetBuilding(o, false);
        std::vector<Component*> comps = o->components_;
        for (Component* c : comps) {
            if (o->life().IsMarked() || !o->activeInHierarchy_) break;
            lifecycle_.Wake(c);
        }
    }
}

// The subtree is collected before the flags are refreshed; afterwards the root would count as
// inactive and the walk would miss the objects that need disabling.
void World::DeactivatePass(SceneObject* root) {
    // Children first, like destruction.
    std::vector<SceneObject*> order = Subtree(root, false);
    SceneObject* parent = root->parentObject();
    RefreshActiveInHierarchy(root, parent ? parent->activeInHierarchy_ : true);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        if (o->life().IsGone()) continue;
        std::vector<Component*> comps = o->components_;
        for (Component* c : comps) Lifecycle::Disable(c);
    }
    // Routines stop in a second pass, after everything is disabled. The flag is read again so that
    // an object reactivated in the meantime keeps its routines.
    for (SceneObject* o : order)
        if (!o->life().IsGone() && !o->activeInHierarchy_)
            for (Component* c : std::vector<Component*>(o->components_)) StopAllRoutines(c);
}

void World::SetEnabled(Component* c, bool value) {
    lifecycle_.SetEnabled(c, value);
}

void World::Reparent(Transform* t, Transform* newParent, bool worldPositionStays) {
    SceneObject* obj = t->sceneObject();
    if (obj->life().IsGone() || t->parent_ == newParent) return;
    if (newParent && newParent->IsChildOf(t)) {
        Log::Error("SetParent: {0} cannot become a child of its own descendant.", obj->name());
        return;
    }
    // The world pose has to be read while the old parent is still linked, since it depends on the
    // whole chain above.
    Vector3 wp = t->position();
    Quaternion wr = t->rotation();
    Vector3 ws = t->lossyScale();
    bool wasActive = obj->activeInHierarchy_;
    Scene* scene = obj->scene_;
    DetachFromParent(obj);
    if (newParent) {
        t->parent_ = newParent;
        newParent->children_.push_back(t);
        SetSceneRecursive(obj, newParent->sceneObject()->scene_);
    } else {
        // A root stays in the scene it came from, except that one leaving the template scene moves
        // to the active scene.
        AttachRoot(obj, scene && scene != templates_.get() ? scene : EnsureActiveScene());
    }
    if (worldPositionStays) {
        t->SetPosition(wp);
        t->SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
        // Local scale is world scale divided by the parent's: 6 under a parent of 2 becomes 3. On
        // an axis where the parent's scale is 0 the world value is used as it is, avoiding a
        // division by zero.
        t->SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    t->MarkChanged();
    orderDirty_ = true;
    SceneObject* np = newParent ? newParent->sceneObject() : nullptr;
    bool parentActive = np ? np->activeInHierarchy_ : true;
    bool now = !obj->isTemplate_ && obj->activeSelf_ && parentActive;
    // Components are woken or disabled only if the move changes the effective state.
    // DeactivatePass refreshes the flags itself because it needs the old ones first; the other two
    // branches refresh them here.
    if (wasActive && !now)
        DeactivatePass(obj);
    else if (!wasActive && now) {
        RefreshActiveInHierarchy(obj, parentActive);
        ActivatePass(obj);
    } else {
        RefreshActiveInHierarchy(obj, parentActive);
    }
}

// Moves the whole tree that obj belongs to, not just obj, since only roots are listed in a scene.
// The active flags need no refresh: the root has no parent before or after.
void World::KeepAlive(SceneObject* obj) {
    if (!obj || obj->life().IsGone()) return;
    SceneObject* root = obj->transform_->root()->sceneObject();
    if (root->scene_ == persistent_.get() || root->isTemplate_) return;
    DetachFromParent(root);
    AttachRoot(root, persistent_.get());
    orderDirty_ = true;
}

}  // namespace platform
