#include "Platform/Core/World.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Log.h"

namespace platform {
namespace {

World* g_current = nullptr;

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

World* World::Current() {
    return g_current;
}

World::World(WorldOptions options) : options_(options), routines_(*this, time_), delayedCalls_(time_) {
    previous_ = g_current;
    g_current = this;
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "KeptAlive";
    persistent_->persistent_ = true;
    persistent_->handle_ = -1;
    templates_ = std::make_unique<Scene>();
    templates_->name_ = "Templates";
    templates_->loaded_ = false;
    templates_->handle_ = -2;
    wallStart_ = wallLast_ = WallSeconds();
}

World::~World() {
    inFrame_ = true;
    for (WorldService* s : serviceOrder_) s->OnWorldTeardown();
    // Scenes in load order, kept-alive objects last, then the templates.
    while (!scenes_.empty()) UnloadScene(scenes_.front().get());
    {
        std::vector<SceneObject*> roots = persistent_->roots_;
        for (SceneObject* r : roots) MarkSubtree(r);
        TeardownObjects(roots);
        std::vector<SceneObject*> troots = templates_->roots_;
        for (SceneObject* r : troots) MarkSubtree(r);
        TeardownObjects(troots);
    }
    // Whatever is still around (objects created during teardown) goes too.
    while (!objects_.empty()) {
        std::vector<SceneObject*> rest;
        for (SceneObject* o : objects_)
            if (!o->tornDown_ && !o->parentObject()) rest.push_back(o);
        if (rest.empty()) break;
        for (SceneObject* r : rest) MarkSubtree(r);
        TeardownObjects(rest);
    }
    routines_.Clear();
    FlushGraveyard();
    for (SceneObject* o : objects_) delete o;  // anything left unlinked
    objects_.clear();
    serviceOrder_.clear();
    services_.clear();
    if (g_current == this) g_current = previous_;
}

void World::Call(Component* c, void (Component::*callback)(), const char* name) {
    GuardedCall(c, name, [&] { (c->*callback)(); });
}

template <class Hook>
void World::RunServices(Hook hook, const char* name) {
    for (WorldService* s : std::vector<WorldService*>(serviceOrder_))
        GuardedCall(nullptr, name, [&] { (s->*hook)(); });
}

// ---------------------------------------------------------------- frame loop

void World::Frame() {
    Frame(options_.fixedStep);
}

void World::Frame(double unscaledStep) {
    inFrame_ = true;
    AdvanceTime(unscaledStep);
    RunServices(&WorldService::OnFrameBegin, "OnFrameBegin");
    RunServices(&WorldService::OnSceneLoads, "OnSceneLoads");
    RunStarts();
    if (time_.deltaTime > 0) RunServices(&WorldService::OnPhysics, "OnPhysics");
    RunServices(&WorldService::OnBeforeUpdate, "OnBeforeUpdate");
    RunUpdates(false);
    delayedCalls_.Run();
    routines_.RunWaits();
    RunUpdates(true);
    RunServices(&WorldService::OnRender, "OnRender");
    routines_.RunEndOfFrame();
    RunDestructions();
    FlushGraveyard();
    inFrame_ = false;
}

void World::AdvanceTime(double step) {
    double unscaled = step;
    if (options_.realtime) {
        double now = WallSeconds();
        unscaled = now - wallLast_;
        wallLast_ = now;
    }
    if (unscaled < 0) unscaled = 0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * static_cast<double>(time_.timeScale);
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;
    time_.realtime = options_.realtime ? WallSeconds() - wallStart_ : time_.realtime + unscaled;
}

void World::RunStarts() {
    if (startQueue_.empty()) return;
    std::vector<Component*> queued;
    queued.swap(startQueue_);
    EnsureOrder();
    std::stable_sort(queued.begin(), queued.end(), [this](const Component* a, const Component* b) {
        uint32_t oa = OrderOf(a->owner_), ob = OrderOf(b->owner_);
        if (oa != ob) return oa < ob;
        return a->sequence_ < b->sequence_;
    });
    // The snapshot: what is due when the step begins. A component enabled or woken by one of these
    // Starts queues again and starts in the next frame; one disabled or destroyed by an earlier
    // Start of this pass is skipped.
    auto due = [](const Component* c) {
        return !c->tornDown_ && !c->tearingDown_ && !c->marked_ && !c->started_ && c->awoken_ &&
               c->enableRan_;
    };
    for (Component* c : queued) c->pendingStart_ = false;
    std::erase_if(queued, [&](const Component* c) { return !due(c); });
    for (Component* c : queued) {
        if (!due(c) || c->pendingStart_) continue;
        c->started_ = true;
        Call(c, &Component::Start, "Start");
    }
}

void World::RunUpdates(bool late) {
    EnsureOrder();
    // The scenes and the length of each list are fixed when the pass begins; components added
    // during it are appended behind (and have not started). Components torn down meanwhile stay
    // in memory until the graveyard is flushed and are skipped by their flags.
    passScenes_.assign(loadedView_.begin(), loadedView_.end());
    passScenes_.push_back(persistent_.get());
    for (Scene* s : passScenes_)
        if (s->listsDirty_) RebuildSceneLists(s);
    for (size_t k = 0; k < passScenes_.size(); ++k) {
        Scene* s = passScenes_[k];
        const std::vector<Component*>& list = late ? s->lateUpdateList_ : s->updateList_;
        // One try block around the whole list: an exception is reported and the pass goes on with
        // the next component, at no cost per call while nothing throws.
        const size_t n = list.size();
        size_t i = 0;
        while (i < n) {
            try {
                for (; i < n; ++i) {
                    Component* c = list[i];
                    if (!c->started_ || !c->enableRan_ || c->marked_ || c->tornDown_) continue;
                    if (late)
                        c->LateUpdate();
                    else
                        c->Update();
                }
            } catch (...) {
                ReportCurrentException(list[i], late ? "LateUpdate" : "Update");
                ++i;
            }
        }
    }
}

void World::RunDestructions() {
    for (;;) {
        // Timed destructions whose time has come join the pending list.
        for (size_t i = 0; i < timedDestroys_.size();) {
            TimedDestroy& t = timedDestroys_[i];
            if (time_.time - t.beginTime >= t.delay) {
                if (Object* o = Object::Resolve(t.target)) Mark(o);
                timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        if (pendingDestroy_.empty()) break;
        std::vector<ObjectHandle> pending;
        pending.swap(pendingDestroy_);
        for (ObjectHandle h : pending) {
            Object* o = Object::Resolve(h);
            if (!o) continue;
            if (auto* so = dynamic_cast<SceneObject*>(o)) {
                TeardownObjects({so});
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                TeardownComponent(c);
            }
        }
    }
}

void World::FlushGraveyard() {
    if (graveyard_.empty()) return;
    PurgeDeadEntries();
    std::vector<Object*> dead;
    dead.swap(graveyard_);
    for (Object* o : dead) {
        if (auto* so = dynamic_cast<SceneObject*>(o)) {
            // The subtree is still linked below the detached root: free it children first.
            std::vector<SceneObject*> subtree = Subtree(so, true);
            for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
                objects_.erase(*it);
                delete *it;
            }
        } else {
            delete o;
        }
    }
    std::erase_if(dyingScenes_, [](const std::unique_ptr<Scene>& s) { return s->roots_.empty(); });
}

// ---------------------------------------------------------------- objects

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
    objects_.insert(obj);
    auto* t = new Transform();
    t->owner_ = obj;
    t->sequence_ = nextComponentSequence_++;
    t->awoken_ = true;
    obj->transform_ = t;
    obj->components_.push_back(t);
    IndexComponent(t);
    obj->isTemplate_ = isTemplate || (parent && parent->sceneObject()->isTemplate_);
    obj->pendingBuild_ = buildDepth_ > 0;
    if (parent) {
        SceneObject* p = parent->sceneObject();
        t->parent_ = parent;
        parent->children_.push_back(t);
        obj->scene_ = p->scene_;
        obj->activeInHierarchy_ = !obj->isTemplate_ && p->activeInHierarchy_;
        if (p->marked_) {
            obj->marked_ = true;
            pendingDestroy_.push_back(obj->handle());
        }
    } else {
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
    if (list.empty()) return;
    size_t i = std::min<size_t>(root->rootIndex_, list.size() - 1);
    for (;; --i) {
        if (list[i] == root) {
            list.erase(list.begin() + static_cast<long>(i));
            return;
        }
        if (i == 0) break;
    }
    std::erase(list, root);  // not where expected: the roots were reordered some other way
}

void World::SetSceneRecursive(SceneObject* obj, Scene* scene) {
    obj->scene_ = scene;
    for (Transform* c : obj->transform_->children_) SetSceneRecursive(c->sceneObject(), scene);
}

Component* World::AddComponent(SceneObject* obj, const TypeInfo* type) {
    if (!obj || obj->tornDown_ || !type) return nullptr;
    if (!type->createObject) {
        Log::Error("AddComponent: {0} cannot be created.",
                   type->name.empty() ? std::string("type") : type->name);
        return nullptr;
    }
    if (type->disallowMultiple && obj->GetComponent(type)) {
        Log::Warning("AddComponent: {0} already has a {1}.", obj->name(), type->name);
        return nullptr;
    }
    for (const TypeInfo* req : type->requiredComponents)
        if (!obj->GetComponent(req)) AddComponent(obj, req);
    Object* made = type->createObject();
    auto* c = dynamic_cast<Component*>(made);
    if (!c) {
        delete made;
        return nullptr;
    }
    c->owner_ = obj;
    c->sequence_ = nextComponentSequence_++;
    c->callbacks_ = type->callbackMask;
    c->marked_ = obj->marked_;
    obj->components_.push_back(c);
    IndexComponent(c);
    if (obj->activeInHierarchy_ && !obj->pendingBuild_ && !obj->marked_ && !obj->isTemplate_)
        WakeComponent(c);
    return c;
}

void World::WakeComponent(Component* c) {
    SceneObject* o = c->owner_;
    if (c->marked_ || c->tornDown_ || !o->activeInHierarchy_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        Call(c, &Component::Awake, "Awake");
    }
    if (c->marked_ || o->marked_ || c->tornDown_) return;
    if (c->enabled_ && !c->enableRan_ && o->activeInHierarchy_) {
        c->enableRan_ = true;
        Call(c, &Component::OnEnable, "OnEnable");
        QueueStart(c);
    }
}

void World::QueueStart(Component* c) {
    if (c->started_ || c->pendingStart_) return;
    c->pendingStart_ = true;
    startQueue_.push_back(c);
}

void World::IndexComponent(Component* c) {
    const TypeInfo* t = c->GetType();
    auto [it, inserted] = byType_.try_emplace(t);
    if (inserted) derivedCache_.clear();
    c->typeSlot_ = static_cast<uint32_t>(it->second.size());
    it->second.push_back(c);
    NoteFrameComponent(c);
}

void World::UnindexComponent(Component* c) {
    auto it = byType_.find(c->GetType());
    if (it == byType_.end()) return;
    auto& v = it->second;
    size_t slot = c->typeSlot_;
    if (slot >= v.size() || v[slot] != c) return;
    v[slot] = v.back();
    v[slot]->typeSlot_ = static_cast<uint32_t>(slot);
    v.pop_back();
}

void World::RefreshActiveInHierarchy(SceneObject* obj, bool parentActive) {
    obj->activeInHierarchy_ = !obj->isTemplate_ && parentActive && obj->activeSelf_ && !obj->tornDown_;
    for (Transform* c : obj->transform_->children_)
        RefreshActiveInHierarchy(c->sceneObject(), obj->activeInHierarchy_);
}

void World::SetActive(SceneObject* obj, bool value) {
    if (obj->tornDown_ || obj->activeSelf_ == value) return;
    SceneObject* parent = obj->parentObject();
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    bool was = obj->activeInHierarchy_;
    obj->activeSelf_ = value;
    if (obj->isTemplate_) return;
    if (obj->pendingBuild_ && buildDepth_ > 0) {
        // Still being constructed: the build pass wakes it at its turn.
        RefreshActiveInHierarchy(obj, parentActive);
        return;
    }
    bool now = value && parentActive;
    if (was == now) return;
    if (now) {
        RefreshActiveInHierarchy(obj, parentActive);
        ActivatePass(obj);
    } else {
        DeactivatePass(obj);
    }
}

std::vector<SceneObject*> World::Subtree(SceneObject* root, bool includeInactive) {
    std::vector<SceneObject*> out;
    root->VisitSubtree(includeInactive, [&](const SceneObject* o) {
        out.push_back(const_cast<SceneObject*>(o));
        return true;
    });
    return out;
}

void World::ActivatePass(SceneObject* root) {
    std::vector<SceneObject*> order = Subtree(root, false);
    for (SceneObject* o : order) {
        if (o->tornDown_ || o->marked_ || !o->activeInHierarchy_) continue;
        o->pendingBuild_ = false;
        std::vector<Component*> comps = o->components_;
        for (Component* c : comps) {
            if (o->marked_ || !o->activeInHierarchy_) break;
            WakeComponent(c);
        }
    }
}

void World::DeactivatePass(SceneObject* root) {
    // Children first, like destruction.
    std::vector<SceneObject*> order = Subtree(root, false);
    SceneObject* parent = root->parentObject();
    RefreshActiveInHierarchy(root, parent ? parent->activeInHierarchy_ : true);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        if (o->tornDown_) continue;
        std::vector<Component*> comps = o->components_;
        for (Component* c : comps) {
            if (c->tornDown_ || !c->enableRan_) continue;
            c->enableRan_ = false;
            Call(c, &Component::OnDisable, "OnDisable");
        }
    }
    for (SceneObject* o : order)
        if (!o->tornDown_ && !o->activeInHierarchy_)
            for (Component* c : std::vector<Component*>(o->components_)) StopAllRoutines(c);
}

void World::SetEnabled(Component* c, bool value) {
    if (c->enabled_ == value || c->tornDown_) return;
    c->enabled_ = value;
    SceneObject* o = c->owner_;
    if (value) {
        if (o->activeInHierarchy_ && c->awoken_ && !c->marked_ && !c->enableRan_) {
            c->enableRan_ = true;
            Call(c, &Component::OnEnable, "OnEnable");
            QueueStart(c);
        }
    } else if (c->enableRan_) {
        c->enableRan_ = false;
        Call(c, &Component::OnDisable, "OnDisable");
    }
}

void World::Reparent(Transform* t, Transform* newParent, bool worldPositionStays) {
    SceneObject* obj = t->sceneObject();
    if (obj->tornDown_ || t->parent_ == newParent) return;
    if (newParent && newParent->IsChildOf(t)) {
        Log::Error("SetParent: {0} cannot become a child of its own descendant.", obj->name());
        return;
    }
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
        AttachRoot(obj, scene && scene != templates_.get() ? scene : EnsureActiveScene());
    }
    if (worldPositionStays) {
        t->SetPosition(wp);
        t->SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
        t->SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    t->MarkChanged();
    orderDirty_ = true;
    SceneObject* np = newParent ? newParent->sceneObject() : nullptr;
    bool parentActive = np ? np->activeInHierarchy_ : true;
    bool now = !obj->isTemplate_ && obj->activeSelf_ && parentActive;
    if (wasActive && !now)
        DeactivatePass(obj);
    else if (!wasActive && now) {
        RefreshActiveInHierarchy(obj, parentActive);
        ActivatePass(obj);
    } else {
        RefreshActiveInHierarchy(obj, parentActive);
    }
}

SceneObject* World::CloneTree(const SceneObject& src, Transform* parent, RefRemap& remap,
                              std::vector<std::pair<Component*, const Component*>>& pairs) {
    SceneObject* copy = NewObject(src.name_, parent, nullptr, false);
    copy->isTemplate_ = false;
    copy->tag_ = src.tag_;
    copy->layer_ = src.layer_;
    copy->activeSelf_ = src.activeSelf_;
    copy->transform_->localPosition_ = src.transform_->localPosition_;
    copy->transform_->localRotation_ = src.transform_->localRotation_;
    copy->transform_->localScale_ = src.transform_->localScale_;
    remap.map[RefRemap::Key(src.handle())] = copy->handle();
    remap.map[RefRemap::Key(src.transform_->handle())] = copy->transform_->handle();
    for (Component* sc : src.components_) {
        if (sc == src.transform_ || sc->tornDown_) continue;
        const TypeInfo* type = sc->GetType();
        if (!type->createObject) continue;
        auto* c = dynamic_cast<Component*>(type->createObject());
        if (!c) continue;
        c->owner_ = copy;
        c->sequence_ = nextComponentSequence_++;
        c->callbacks_ = type->callbackMask;
        c->enabled_ = sc->enabled_;
        copy->components_.push_back(c);
        IndexComponent(c);
        remap.map[RefRemap::Key(sc->handle())] = c->handle();
        pairs.emplace_back(c, sc);
    }
    for (Transform* child : src.transform_->children_)
        CloneTree(*child->sceneObject(), copy->transform_, remap, pairs);
    return copy;
}

SceneObject* World::Instantiate(const SceneObject& original, Transform* parent) {
    return InstantiateTree(original, parent, nullptr);
}

SceneObject* World::Instantiate(const SceneObject& original, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    std::pair<Vector3, Quaternion> pose{position, rotation};
    return InstantiateTree(original, parent, &pose);
}

SceneObject* World::InstantiateTree(const SceneObject& original, Transform* parent,
                                    const std::pair<Vector3, Quaternion>* pose) {
    BeginBuild();
    RefRemap remap;
    std::vector<std::pair<Component*, const Component*>> pairs;
    SceneObject* copy = CloneTree(original, parent, remap, pairs);
    if (pose) {
        copy->transform_->SetPosition(pose->first);
        copy->transform_->SetRotation(pose->second);
    }
    for (auto& [dst, src] : pairs)
        for (const FieldInfo* f : src->GetType()->InstanceFields())
            if (f->copy) f->copy(dst, src, remap);
    SceneObject* p = parent ? parent->sceneObject() : nullptr;
    RefreshActiveInHierarchy(copy, p ? p->activeInHierarchy_ : true);
    EndBuild({copy});
    return copy;
}

void World::BeginBuild() {
    ++buildDepth_;
}

void World::EndBuild(const std::vector<SceneObject*>& roots) {
    if (buildDepth_ > 0) --buildDepth_;
    std::vector<SceneObject*> snapshot = roots;
    for (SceneObject* r : snapshot) {
        if (r->tornDown_ || r->marked_) continue;
        if (r->activeInHierarchy_) ActivatePass(r);
    }
    // Objects that stay inactive keep waiting for their first activation.
    for (SceneObject* r : snapshot)
        r->VisitSubtree(true, [](const SceneObject* o) {
            const_cast<SceneObject*>(o)->pendingBuild_ = false;
            return true;
        });
}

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

void World::KeepAlive(SceneObject* obj) {
    if (!obj || obj->tornDown_) return;
    SceneObject* root = obj->transform_->root()->sceneObject();
    if (root->scene_ == persistent_.get() || root->isTemplate_) return;
    DetachFromParent(root);
    AttachRoot(root, persistent_.get());
    orderDirty_ = true;
}

// ---------------------------------------------------------------- scenes

Scene* World::CreateScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->name_ = std::move(name);
    s->handle_ = nextSceneHandle_++;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    RebuildLoadedView();
    orderDirty_ = true;
    return raw;
}

void World::SetActiveScene(Scene* scene) {
    if (scene && scene->loaded_) active_ = scene;
}

Scene* World::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void World::RebuildLoadedView() {
    loadedView_.clear();
    for (auto& s : scenes_) loadedView_.push_back(s.get());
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

// ---------------------------------------------------------------- queries

namespace {
// Order keys: the scene's place in load order in the top 8 bits (the kept-alive set after every
// loaded scene), a counter below, so that an object appended to one scene needs no renumbering.
constexpr uint32_t kOrderSceneShift = 24;
constexpr uint32_t kOrderCounterRoom = (1u << kOrderSceneShift) - 16;
constexpr uint32_t kOrderScenes = 253;  // loaded scenes with their own key range
}  // namespace

void World::EnsureOrder() {
    if (!orderDirty_) return;
    orderDirty_ = false;
    for (SceneObject* o : objects_) o->order_ = UINT32_MAX;
    // With more loaded scenes than key ranges, keys are dense and every new object renumbers.
    orderAppendable_ = scenes_.size() <= kOrderScenes;
    uint32_t next = 0;
    auto number = [&](Scene* s, uint32_t index) {
        s->listsDirty_ = true;
        if (orderAppendable_) next = index << kOrderSceneShift;
        s->orderBase_ = next;
        for (SceneObject* r : s->roots_)
            r->VisitSubtree(true, [&](const SceneObject* co) {
                auto* o = const_cast<SceneObject*>(co);
                if (!o->tornDown_) o->order_ = ++next;
                return true;
            });
        s->lastOrder_ = next;
    };
    for (uint32_t i = 0; i < scenes_.size(); ++i) number(scenes_[i].get(), i);
    number(persistent_.get(), kOrderScenes);
}

void World::PlaceInOrder(SceneObject* obj) {
    Scene* s = obj->scene_;
    if (obj->isTemplate_ || !s || !s->loaded_) {
        obj->order_ = UINT32_MAX;
        return;
    }
    SceneObject* parent = obj->parentObject();
    const bool last = !orderDirty_ && orderAppendable_ && s->lastOrder_ - s->orderBase_ < kOrderCounterRoom &&
                      (!parent || parent->order_ == s->lastOrder_);
    if (!last) {
        orderDirty_ = true;
        return;
    }
    obj->order_ = ++s->lastOrder_;
}

void World::NoteFrameComponent(Component* c) {
    const uint32_t kinds = c->callbacks_ & (kCallbackUpdate | kCallbackLateUpdate);
    if (!kinds) return;
    SceneObject* o = c->owner_;
    Scene* s = o->scene_;
    if (o->isTemplate_ || !s || !s->loaded_ || s->listsDirty_) return;
    if (orderDirty_ || o->order_ != s->lastOrder_ || !o->transform_->children_.empty()) {
        s->listsDirty_ = true;
        return;
    }
    if (kinds & kCallbackUpdate) s->updateList_.push_back(c);
    if (kinds & kCallbackLateUpdate) s->lateUpdateList_.push_back(c);
}

void World::RebuildSceneLists(Scene* s) {
    s->listsDirty_ = false;
    s->listsNeedPurge_ = false;
    s->updateList_.clear();
    s->lateUpdateList_.clear();
    for (SceneObject* r : s->roots_)
        r->VisitSubtree(true, [&](const SceneObject* o) {
            if (o->tornDown_) return true;
            for (Component* c : o->components_) {
                if (c->tornDown_) continue;
                if (c->callbacks_ & kCallbackUpdate) s->updateList_.push_back(c);
                if (c->callbacks_ & kCallbackLateUpdate) s->lateUpdateList_.push_back(c);
            }
            return true;
        });
}

// Before torn-down components are freed: no list may point at them afterwards.
void World::PurgeDeadEntries() {
    auto dead = [](const Component* c) { return c->tornDown_; };
    if (orderDirty_) {
        // The order changed: lists may hold components that have moved to another scene since.
        // Every list is rebuilt before its next use anyway.
        for (auto& s : scenes_) s->listsNeedPurge_ = s->listsDirty_ = true;
        persistent_->listsNeedPurge_ = persistent_->listsDirty_ = true;
    }
    if (startQueueNeedsPurge_) {
        std::erase_if(startQueue_, dead);
        startQueueNeedsPurge_ = false;
    }
    auto purge = [&](Scene* s) {
        if (!s->listsNeedPurge_) return;
        s->listsNeedPurge_ = false;
        if (s->listsDirty_) {
            s->updateList_.clear();
            s->lateUpdateList_.clear();
            return;
        }
        std::erase_if(s->updateList_, dead);
        std::erase_if(s->lateUpdateList_, dead);
    };
    for (auto& s : scenes_) purge(s.get());
    purge(persistent_.get());
    for (auto& s : dyingScenes_) {
        s->updateList_.clear();
        s->lateUpdateList_.clear();
    }
}

std::vector<ObjectHandle> World::TakeMovedTransforms() {
    std::vector<ObjectHandle> out;
    out.swap(movedTransforms_);
    for (ObjectHandle h : out)
        if (auto* t = static_cast<Transform*>(Object::Resolve(h))) t->moveQueued_ = false;
    return out;
}

uint32_t World::OrderOf(const SceneObject* obj) {
    EnsureOrder();
    return obj ? obj->order_ : UINT32_MAX;
}

const std::vector<const TypeInfo*>& World::TypesDerivedFrom(const TypeInfo* t) {
    auto it = derivedCache_.find(t);
    if (it != derivedCache_.end()) return it->second;
    std::vector<const TypeInfo*> list;
    for (auto& [type, comps] : byType_)
        if (type->IsSubclassOf(t)) list.push_back(type);
    return derivedCache_.emplace(t, std::move(list)).first->second;
}

std::vector<Component*> World::FindObjectsByType(const TypeInfo* type, bool includeInactive) {
    EnsureOrder();
    std::vector<Component*> out;
    for (const TypeInfo* t : TypesDerivedFrom(type)) {
        auto it = byType_.find(t);
        if (it == byType_.end()) continue;
        for (Component* c : it->second) {
            const SceneObject* o = c->owner_;
            if (c->tornDown_ || o->order_ == UINT32_MAX) continue;
            if (!includeInactive && !o->activeInHierarchy_) continue;
            out.push_back(c);
        }
    }
    std::sort(out.begin(), out.end(), [](const Component* a, const Component* b) {
        if (a->owner_->order_ != b->owner_->order_) return a->owner_->order_ < b->owner_->order_;
        return a->sequence_ < b->sequence_;
    });
    return out;
}

Component* World::FindFirstObjectByType(const TypeInfo* type, bool includeInactive) {
    EnsureOrder();
    Component* best = nullptr;
    for (const TypeInfo* t : TypesDerivedFrom(type)) {
        auto it = byType_.find(t);
        if (it == byType_.end()) continue;
        for (Component* c : it->second) {
            const SceneObject* o = c->owner_;
            if (c->tornDown_ || o->order_ == UINT32_MAX) continue;
            if (!includeInactive && !o->activeInHierarchy_) continue;
            if (!best || o->order_ < best->owner_->order_ ||
                (o->order_ == best->owner_->order_ && c->sequence_ < best->sequence_))
                best = c;
        }
    }
    return best;
}

size_t World::CountByType(const TypeInfo* type, bool includeInactive) {
    EnsureOrder();
    size_t n = 0;
    for (const TypeInfo* t : TypesDerivedFrom(type)) {
        auto it = byType_.find(t);
        if (it == byType_.end()) continue;
        for (Component* c : it->second)
            if (!c->tornDown_ && c->owner_->order_ != UINT32_MAX &&
                (includeInactive || c->owner_->activeInHierarchy_))
                ++n;
    }
    return n;
}

std::vector<SceneObject*> World::AllObjects(bool includeInactive) {
    std::vector<SceneObject*> out;
    auto visit = [&](SceneObject* root) {
        root->VisitSubtree(includeInactive, [&](const SceneObject* o) {
            if (!o->tornDown_) out.push_back(const_cast<SceneObject*>(o));
            return true;
        });
    };
    for (auto& s : scenes_)
        for (SceneObject* r : std::vector<SceneObject*>(s->roots_)) visit(r);
    for (SceneObject* r : std::vector<SceneObject*>(persistent_->roots_)) visit(r);
    return out;
}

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

SceneObject* World::FindByPath(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    auto tryRoots = [&](const std::vector<SceneObject*>& roots) -> SceneObject* {
        for (SceneObject* r : roots) {
            if (r->tornDown_ || r->name_ != first) continue;
            if (rest.empty()) return r;
            if (Transform* t = r->transform_->Find(rest)) return t->sceneObject();
        }
        return nullptr;
    };
    for (auto& s : scenes_)
        if (SceneObject* o = tryRoots(s->roots_)) return o;
    return tryRoots(persistent_->roots_);
}

// ---------------------------------------------------------------- routines and delayed calls

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    return routines_.Start(owner, std::move(routine));
}
void World::StopRoutine(const RoutineHandle& h) {
    routines_.Stop(h);
}
void World::StopAllRoutines(Component* owner) {
    routines_.StopAll(owner);
}
void World::AddInvoke(Component* c, std::string_view method, double delay, double rate, bool repeating) {
    delayedCalls_.Add(c, method, delay, rate, repeating);
}
void World::CancelInvoke(Component* c, std::string_view method, bool all) {
    delayedCalls_.Cancel(c, method, all);
}
bool World::IsInvoking(const Component* c, std::string_view method, bool any) const {
    return delayedCalls_.IsInvoking(c, method, any);
}

void World::DeliverTrigger(SceneObject* target, TriggerPhase phase, Collider* other) {
    if (!target || target->tornDown_ || target->marked_) return;
    // Most objects a trigger touches have no trigger callback at all: no snapshot for them.
    if (std::none_of(target->components_.begin(), target->components_.end(),
                     [](const Component* c) { return (c->callbacks_ & kCallbackTriggers) != 0; }))
        return;
    for (Component* c : std::vector<Component*>(target->components_)) {
        if (c->tornDown_ || c->tearingDown_ || c->marked_ || !(c->callbacks_ & kCallbackTriggers) ||
            !c->enableRan_)
            continue;
        switch (phase) {
            case TriggerPhase::Enter:
                GuardedCall(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                break;
            case TriggerPhase::Stay:
                GuardedCall(c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
                break;
            case TriggerPhase::Exit:
                GuardedCall(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
                break;
        }
    }
}

}  // namespace platform
