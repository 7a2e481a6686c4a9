// `Lifecycle`: the engine's side of a component. It is the one writer of every `LifeState` and of
// the engine's bookkeeping on a component, and the one place that calls a component's lifecycle
// callbacks. Each step is made together with its callback, whatever the callback throws contained
// (GuardedCall.h):
//   Wake        Awake once, then OnEnable (and a place in the start queue) when it is enabled and
//               its object active; a component marked during its own Awake goes no further
//   SetEnabled  OnEnable or OnDisable as the designer switch changes while its object is active
//   Disable     OnDisable, when OnEnable ran (deactivation, the first step of a teardown)
//   RunStarts   frame step 3: Start for the components due when the step begins, in scene order;
//               one that becomes due during the step starts in the next frame
//   Mark        `Destroy`: from now on nothing but its teardown reaches it
//   BeginTeardown, RunOnDestroy, Release   the steps of a teardown, which the world orders
// An object's life is its transform's (LifeState.h): the object steps below write that one.
// The world decides when each step comes (the object model's order); this class makes it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/LifeState.h"

namespace platform {

class Collider;
class SceneObject;
class Transform;

enum class TriggerPhase { Enter, Stay, Exit };

class Lifecycle {
public:
    // ---- joining an object
    // `c` becomes a component of `owner`, the `sequence`-th made in its world (the tie-break of
    // scene order within an object), with the engine callbacks its type overrides (CallbackBits);
    // marked at once when its object is.
    static void Attach(Component* c, SceneObject* owner, uint64_t sequence, uint32_t callbacks);
    // A new object's transform: born woken; `building` when made inside a build pass.
    static void AttachTransform(Transform* t, SceneObject* owner, uint64_t sequence, bool building);

    // ---- steps with their callbacks
    void Wake(Component* c);
    void SetEnabled(Component* c, bool value);
    static void Disable(Component* c);
    // Step 3. `orderOf` gives an object's place in scene order.
    void RunStarts(const std::function<uint32_t(const SceneObject*)>& orderOf);
    // false when `c` was marked or gone already.
    static bool Mark(Component* c);
    static void BeginTeardown(Component* c);
    // OnDestroy, once, if it woke; false when its teardown had come that far before.
    static bool RunOnDestroy(Component* c);
    // The end of its teardown: it is gone. Refs to it test absent once `EndRefs` ran (the world
    // stops its routines in between). The start queue forgets it before its memory goes
    // (`PurgeStartQueue`).
    void Release(Component* c);
    static void EndRefs(Component* c) { c->ReleaseHandle(); }
    void PurgeStartQueue();

    // ---- an object's steps (kept on its transform, which goes last: the object is gone when it is)
    static bool MarkObject(SceneObject* o);
    static void SetBuilding(SceneObject* o, bool building);
    static void BeginObjectTeardown(SceneObject* o);

    // ---- what the frame calls
    static void Update(Component* c) { c->Update(); }
    static void LateUpdate(Component* c) { c->LateUpdate(); }
    // A trigger callback, what it throws contained.
    static void Trigger(Component* c, TriggerPhase phase, Collider* other);

    // ---- the engine's bookkeeping on a component
    static uint64_t Sequence(const Component* c) { return c->sequence_; }
    static uint32_t Callbacks(const Component* c) { return c->callbacks_; }
    static uint32_t TypeSlot(const Component* c) { return c->typeSlot_; }
    static void SetTypeSlot(Component* c, uint32_t slot) { c->typeSlot_ = slot; }
    static void CopyEnabled(Component* to, const Component* from) { to->enabled_ = from->enabled_; }

private:
    static void Call(Component* c, void (Component::*callback)(), const char* name);
    void QueueStart(Component* c);

    std::vector<Component*> startQueue_;
    struct Due {
        uint32_t order;
        uint64_t sequence;
        Component* component;
    };
    std::vector<Due> due_;  // the step's snapshot, kept from frame to frame
    bool startQueueNeedsPurge_ = false;
};

}  // namespace platform
