// `World`: owns the scenes, their objects and the engine services, and runs the frame loop.
//
// Frame (`Frame()`):
//   1. time advances (scaled and real deltas); services see the frame begin (input)
//   2. scene loads progress; a load allowed to activate and ready activates now
//   3. Start for every component due (a snapshot, in scene order)
//   4. physics, only when the scaled delta is above 0 (trigger callbacks after the step)
//   5. UI events, then Update
//   6. delayed calls that are due, then routines whose wait is over, in the order they began waiting
//   7. LateUpdate
//   8. render phase (camera visibility)
//   9. end-of-frame routines; deferred destructions (repeated until none is pending); timed ones
// Callbacks may create, activate, deactivate and destroy objects and start routines: the loop walks
// fixed lists and checks liveness before every call; memory is released only at the end of step 9
// (of that frame, or of a later one: the dead are freed in batches).
//
// Scene order (queries, Start, Update): loaded scenes in load order, each scene's roots in order and
// their children depth-first, kept-alive objects last. Queries see components that exist but have
// not woken. Templates (dormant prototypes for `Instantiate`) are in no scene: they never wake and
// no query finds them.
//
// Deactivation calls OnDisable children first, like destruction.
// Teardown marks everything it will tear down before the first OnDisable runs: a Destroy or
// DestroyImmediate of any of it from inside those callbacks (or of another root of a scene being
// unloaded) does nothing more, so every callback runs once and nothing is freed twice.
// Start runs for the components due when step 3 begins; one enabled or woken during the step
// starts in the next frame. Game code is called through `GuardedCall`: what it throws is logged
// with the object, the type and the callback, and the frame goes on.
// Update lists are kept per scene in scene order: a component on an object that comes last in its
// scene is appended, anything else renumbers the order and rebuilds the lists before their next
// use; torn-down components leave the lists just before their memory is freed.
// One world is current at a time (`World::Current()`); creating one makes it current.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Core/Lifecycle.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Time/DelayedCalls.h"
#include "Platform/Time/Routine.h"
#include "Platform/Time/RoutineScheduler.h"
#include "Platform/Time/Time.h"

namespace platform {

class World;

// An engine subsystem living as long as its world (physics, input, UI, scene loading ...).
class WorldService {
public:
    explicit WorldService(World& w) : world(w) {}
    virtual ~WorldService() = default;
    virtual void OnFrameBegin() {}     // step 1, after time advanced
    virtual void OnSceneLoads() {}     // step 2
    virtual void OnPhysics() {}        // step 4
    virtual void OnBeforeUpdate() {}   // step 5, before Update
    virtual void OnRender() {}         // step 8
    virtual void OnWorldTeardown() {}  // before the objects are torn down

protected:
    World& world;
};

struct WorldOptions {
    double fixedStep = 1.0 / 64.0;  // exact in binary
    bool realtime = false;          // wall clock instead of the fixed step
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // ---- frame loop
    void Frame();
    // One frame with this unscaled step (fixed clock only).
    void Frame(double unscaledStep);
    const TimeState& time() const { return time_; }
    void SetTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    void SetFixedStep(double step) { options_.fixedStep = step; }
    bool inFrame() const { return inFrame_; }

    // ---- objects
    // A new active object: a root of `scene` (the active scene when null), or a child of `parent`.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);
    // A dormant template object for `Instantiate` (children made under it are templates too).
    SceneObject* CreateTemplate(std::string name, Transform* parent = nullptr);
    // Copies the tree of `original` (registered fields, refs inside the tree re-pointed at the
    // copies). Without a parent the copy is the last root of the active scene; without a pose it
    // keeps the template's local pose. Wakes inside the call.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);
    // At the end of the frame (or after `delaySeconds` of game time). Works for objects and components.
    void Destroy(Object* target, float delaySeconds = 0.0f);
    void DestroyImmediate(Object* target);
    // Moves the root of `obj` to the kept-alive set, which survives scene loads.
    void KeepAlive(SceneObject* obj);

    // ---- scenes
    Scene* activeScene() const { return active_; }
    void SetActiveScene(Scene* scene);
    const std::vector<Scene*>& loadedScenes() const { return loadedView_; }
    Scene* persistentScene() const { return persistent_.get(); }
    Scene* FindScene(std::string_view name) const;
    // A new, empty, loaded scene (last in load order).
    Scene* CreateScene(std::string name);
    // Unloads: leaves the loaded list, OnDisable for all (roots in order, children first), then
    // OnDestroy for all, then its objects test absent.
    void UnloadScene(Scene* scene);
    // Objects created between Begin and End wait for their turn: End runs the build pass (wake and
    // enable in scene order) over the given roots.
    void BeginBuild();
    void EndBuild(const std::vector<SceneObject*>& roots);

    // ---- queries
    std::vector<Component*> FindObjectsByType(const TypeInfo* type, bool includeInactive = false);
    Component* FindFirstObjectByType(const TypeInfo* type, bool includeInactive = false);
    template <class T>
    std::vector<T*> FindObjectsByType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Component* c : FindObjectsByType(TypeOf<T>(), includeInactive))
            out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T>
    T* FindFirstObjectByType(bool includeInactive = false) {
        return static_cast<T*>(FindFirstObjectByType(TypeOf<T>(), includeInactive));
    }
    // Live components of a type (and its derived types), in no particular order; cheap.
    size_t CountByType(const TypeInfo* type, bool includeInactive = true);
    // First active object with the tag, in query order.
    SceneObject* FindWithTag(std::string_view tag);
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);
    // An object by path of names from a root ("Canvas/PausePanel"), inactive ones included; the first
    // match in query order wins.
    SceneObject* FindByPath(std::string_view path);
    // Every object in scene order (roots and descendants), optionally inactive ones too.
    std::vector<SceneObject*> AllObjects(bool includeInactive = true);

    // ---- services
    template <class S>
    S& Service() {
        auto it = services_.find(std::type_index(typeid(S)));
        if (it != services_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        serviceOrder_.push_back(s.get());
        services_.emplace(std::type_index(typeid(S)), std::move(s));
        return ref;
    }
    template <class S>
    S* TryService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // ---- engine plumbing (used by Component, SceneObject, routines and services)
    Component* AddComponent(SceneObject* obj, const TypeInfo* type);
    void SetActive(SceneObject* obj, bool value);
    void SetEnabled(Component* c, bool value);
    void Reparent(Transform* t, Transform* newParent, bool worldPositionStays);
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& h);
    void StopAllRoutines(Component* owner);
    RoutineScheduler& routines() { return routines_; }
    void AddInvoke(Component* c, std::string_view method, double delay, double rate, bool repeating);
    void CancelInvoke(Component* c, std::string_view method, bool all);
    bool IsInvoking(const Component* c, std::string_view method, bool any) const;
    // Trigger delivery for the physics service: to the enabled behaviours of `target`'s object.
    void DeliverTrigger(SceneObject* target, TriggerPhase phase, Collider* other);
    // Scene order of an object (refreshed lazily); UINT32_MAX when in no loaded scene.
    uint32_t OrderOf(const SceneObject* obj);
    // From the first call on, every transform whose pose or parent changes is listed once until
    // the list is taken (by the one service that syncs poses, physics). The world pose of its
    // descendants may have changed too.
    void TrackTransformMoves() { trackMoves_ = true; }
    std::vector<ObjectHandle> TakeMovedTransforms();
    bool tracksMoves() const { return trackMoves_; }
    // A transform's pose or parent changed (it lists itself once until the list is taken).
    void NoteMoved(const Transform* t) { movedTransforms_.push_back(t->handle()); }
    // Siblings were reordered: scene order is renumbered before its next use.
    void NoteOrderChanged() { orderDirty_ = true; }

private:
    struct TimedDestroy {
        ObjectHandle target;
        double beginTime;
        double delay;
    };

    // ---- the frame (WorldFrame.cpp)
    static double WallSeconds();
    template <class Hook>
    void RunServices(Hook hook, const char* name);
    void AdvanceTime(double unscaledStep);
    void RunUpdates(bool late);
    void RunDestructions();
    // Frees the objects torn down (`all`: now; else once enough have gathered, GraveyardDue).
    void FlushGraveyard(bool all);

    // ---- objects in their hierarchy (WorldHierarchy.cpp)
    SceneObject* NewObject(std::string name, Transform* parent, Scene* scene, bool isTemplate);
    void AttachRoot(SceneObject* obj, Scene* scene, int index = -1);
    void DetachFromParent(SceneObject* obj);
    void SetSceneRecursive(SceneObject* obj, Scene* scene);
    void EraseRoot(Scene* scene, SceneObject* root);
    void RefreshActiveInHierarchy(SceneObject* obj, bool parentActive);
    // `root` and its descendants in pre-order.
    static std::vector<SceneObject*> Subtree(SceneObject* root, bool includeInactive);
    void ActivatePass(SceneObject* root);
    void DeactivatePass(SceneObject* root);

    // ---- copies of templates (WorldInstantiate.cpp)
    SceneObject* InstantiateTree(const SceneObject& original, Transform* parent,
                                 const std::pair<Vector3, Quaternion>* pose);
    SceneObject* CloneTree(const SceneObject& src, Transform* parent, RefRemap& remap,
                           std::vector<std::pair<Component*, const Component*>>& pairs);

    // ---- destruction (WorldTeardown.cpp)
    void Mark(Object* target);
    void MarkSubtree(SceneObject* obj);
    void TeardownObjects(std::span<SceneObject* const> roots);
    // Post-order (children first); marks each as being torn down.
    void CollectForTeardown(SceneObject* o, std::vector<SceneObject*>& order);
    // `root` and its descendants in pre-order, appended.
    static void AppendSubtree(SceneObject* root, std::vector<SceneObject*>& out);
    // An engine object that is a scene object (the one final kind that is not a component).
    static SceneObject* AsSceneObject(Object* o) {
        return o && typeid(*o) == typeid(SceneObject) ? static_cast<SceneObject*>(o) : nullptr;
    }
    void TeardownComponent(Component* c);
    void ReleaseComponent(Component* c);

    // ---- scenes, scene order, frame lists and the type index (WorldScenes.cpp)
    Scene* EnsureActiveScene();
    void RebuildLoadedView();
    void IndexComponent(Component* c);
    void UnindexComponent(Component* c);
    void EnsureOrder();
    // Gives a new object its order key when it comes last in its scene; otherwise the order is
    // renumbered before its next use.
    void PlaceInOrder(SceneObject* obj);
    // A new component with Update or LateUpdate: appended to its scene's lists when it comes last.
    void NoteFrameComponent(Component* c);
    void RebuildSceneLists(Scene* s);
    void PurgeDeadEntries();
    bool GraveyardDue() const;

    // ---- queries (WorldQueries.cpp)
    const std::vector<const TypeInfo*>& TypesDerivedFrom(const TypeInfo* t);
    // Calls `fn` with every live component of `type` (or of a type derived from it) on an object of
    // a loaded scene or the kept-alive set, active in hierarchy unless `includeInactive`.
    template <class Fn>
    void ForEachOfType(const TypeInfo* type, bool includeInactive, Fn&& fn);
    // Scene order of two components (their objects', then creation order).
    static bool InSceneOrder(const Component* a, const Component* b);

    WorldOptions options_;
    TimeState time_;
    double wallStart_ = 0;
    double wallLast_ = 0;
    bool inFrame_ = false;
    World* previous_ = nullptr;

    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in load order
    std::vector<Scene*> loadedView_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    Scene* active_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<std::unique_ptr<Scene>> dyingScenes_;

    std::vector<SceneObject*> objects_;  // every object not yet freed (each knows its place)
    std::vector<Object*> graveyard_;
    std::vector<Object*> flushing_;
    // Lists borrowed for the length of one call (teardown passes nest): taken from a stock and
    // given back cleared, so that steady creation and destruction allocate nothing.
    template <class T>
    class Borrowed {
    public:
        explicit Borrowed(std::vector<std::vector<T>>& stock) : stock_(stock) {
            if (!stock_.empty()) {
                list_ = std::move(stock_.back());
                stock_.pop_back();
            }
        }
        ~Borrowed() {
            list_.clear();
            stock_.push_back(std::move(list_));
        }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;
        std::vector<T>& operator*() { return list_; }
        std::vector<T>* operator->() { return &list_; }

    private:
        std::vector<std::vector<T>>& stock_;
        std::vector<T> list_;
    };
    std::vector<std::vector<SceneObject*>> objectLists_;
    std::vector<std::vector<Component*>> componentLists_;
    uint64_t nextComponentSequence_ = 1;
    int buildDepth_ = 0;

    std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;
    std::unordered_map<const TypeInfo*, std::vector<const TypeInfo*>> derivedCache_;
    bool orderDirty_ = true;
    bool orderAppendable_ = true;  // false with more loaded scenes than order keys have room for
    Lifecycle lifecycle_;
    std::vector<Scene*> passScenes_;
    bool trackMoves_ = false;
    std::vector<ObjectHandle> movedTransforms_;

    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;
    std::vector<ObjectHandle> pendingDestroy_;
    std::vector<ObjectHandle> destroying_;
    std::vector<TimedDestroy> timedDestroys_;

    std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
    std::vector<WorldService*> serviceOrder_;
};

// ---- Component templates that need the world
template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

// Free helpers on the current world.
inline void Destroy(Object* target, float delaySeconds = 0.0f) {
    if (World* w = World::Current()) w->Destroy(target, delaySeconds);
}
inline void DestroyImmediate(Object* target) {
    if (World* w = World::Current()) w->DestroyImmediate(target);
}

}  // namespace platform
