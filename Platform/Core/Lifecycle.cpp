/*
 * Moves components through their life by changing state bits and running the matching callback. A
 * bit is changed before its callback runs, so a callback that calls back into these steps sees the
 * new state and cannot trigger itself twice. Enabling leads into the start queue, which
 * `RunStarts` empties into a sorted snapshot once per step. Teardown ends in `Release`, after
 * which a queued pointer must be purged before the component's memory goes.
 */
#include "Platform/Core/Lifecycle.h"

#include <algorithm>

#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/SceneObject.h"

namespace platform {

void Lifecycle::Call(Component* c, void (Component::*callback)(), const char* name) {
    GuardedCall(c, name, [&] { (c->*callback)(); });
}

void Lifecycle::Attach(Component* c, SceneObject* owner, uint64_t sequence, uint32_t callbacks) {
    c->owner_ = owner;
    c->sequence_ = sequence;
    // The narrowing loses nothing: the highest callback bit is 1 << 2, so a full mask is 7.
    c->callbacks_ = static_cast<uint8_t>(callbacks);
    if (owner->life().IsMarked()) c->life_.Set(LifeState::kMarked);
}

void Lifecycle::AttachTransform(Transform* t, SceneObject* owner, uint64_t sequence, bool building) {
    t->owner_ = owner;
    t->sequence_ = sequence;
    // Set without an Awake call, so `Wake` will not run one for a transform.
    t->life_.Set(LifeState::kWoken);
    if (building) t->life_.Set(LifeState::kBuilding);
}

void Lifecycle::Wake(Component* c) {
    const SceneObject* o = c->owner_;
    if (!c->life_.CanReceive() || !o->activeInHierarchy()) return;
    if (!c->life_.IsAwake()) {
        c->life_.Set(LifeState::kWoken);
        Call(c, &Component::Awake, "Awake");
    }
    // Its object may have been destroyed or deactivated by its own Awake.
    if (!c->life_.CanReceive() || o->life().IsMarked()) return;
    // The enabled bit is tested again because Awake may have switched the component off and on, in
    // which case `SetEnabled` has already run OnEnable.
    if (c->enabled_ && !(c->life_.bits_ & LifeState::kEnabled) && o->activeInHierarchy()) {
        c->life_.Set(LifeState::kEnabled);
        Call(c, &Component::OnEnable, "OnEnable");
        QueueStart(c);
    }
}

void Lifecycle::SetEnabled(Component* c, bool value) {
    if (c->enabled_ == value || c->life_.IsGone()) return;
    c->enabled_ = value;
    if (value) {
        // A component that has not woken keeps only the new flag; `Wake` gives it OnEnable later.
        const LifeState& life = c->life_;
        if (c->owner_->activeInHierarchy() && life.IsAwake() && !life.IsMarked() &&
            !(life.bits_ & LifeState::kEnabled)) {
            c->life_.Set(LifeState::kEnabled);
            Call(c, &Component::OnEnable, "OnEnable");
            QueueStart(c);
        }
    } else {
        Disable(c);
    }
}

void Lifecycle::Disable(Component* c) {
    if (!(c->life_.bits_ & LifeState::kEnabled) || c->life_.IsGone()) return;
    // Only the state bit goes; `enabled_` stays, so an object's deactivation keeps the designer's
    // switch for the next `Wake`.
    c->life_.Clear(LifeState::kEnabled);
    Call(c, &Component::OnDisable, "OnDisable");
}

void Lifecycle::QueueStart(Component* c) {
    if (c->life_.bits_ & (LifeState::kStarted | LifeState::kQueued)) return;
    c->life_.Set(LifeState::kQueued);
    startQueue_.push_back(c);
}

void Lifecycle::RunStarts(const std::function<uint32_t(const SceneObject*)>& orderOf) {
    if (startQueue_.empty()) return;
    std::vector<Due> due;
    due.swap(due_);  // a Start never runs a step 3 of its own; taken so that the snapshot stays put
    // The snapshot: what is due when the step begins. A component enabled or woken by one of these
    // Starts queues again and starts in the next frame; one disabled or destroyed by an earlier
    // Start of this pass is skipped.
    for (Component* c : startQueue_) {
        // Cleared even for a component that is not due, so that enabling it later can queue it
        // again.
        c->life_.Clear(LifeState::kQueued);
        if (c->life_.CanStart()) due.push_back({orderOf(c->owner_), c->sequence_, c});
    }
    startQueue_.clear();
    startQueueNeedsPurge_ = false;
    // Scene order, then creation order: no two components share both.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        // For example, (order 3, sequence 5), (1, 9), (1, 4) run as (1, 4), (1, 9), (3, 5).
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (const Due& d : due) {
        Component* c = d.component;
        // A component that an earlier Start disabled and enabled again can start but is also
        // queued anew; it waits for its new entry.
        if (!c->life_.CanStart() || c->life_.IsStartQueued()) continue;
        c->life_.Set(LifeState::kStarted);
        Call(c, &Component::Start, "Start");
    }
    // Clearing keeps the capacity, so the swap hands the same storage to the next frame.
    due.clear();
    due_.swap(due);
}

bool Lifecycle::Mark(Component* c) {
    if (c->life_.bits_ & (LifeState::kMarked | LifeState::kGone)) return false;
    c->life_.Set(LifeState::kMarked);
    return true;
}

void Lifecycle::BeginTeardown(Component* c) {
    c->life_.Set(LifeState::kTearing);
}

bool Lifecycle::RunOnDestroy(Component* c) {
    if (c->life_.bits_ & (LifeState::kDestroyed | LifeState::kGone)) return false;
    // Set even when the component never woke, so a repeated teardown gets false either way.
    c->life_.Set(LifeState::kDestroyed);
    if (c->life_.IsAwake()) Call(c, &Component::OnDestroy, "OnDestroy");
    return true;
}

void Lifecycle::Release(Component* c) {
    if (c->life_.bits_ & LifeState::kQueued) {
        c->life_.Clear(LifeState::kQueued);
        // The queue still holds the pointer; the flag lets `PurgeStartQueue` skip its scan when no
        // queued component was released.
        startQueueNeedsPurge_ = true;
    }
    // No OnDisable comes from here; `Disable` has to run earlier in the teardown for that.
    c->life_.Clear(LifeState::kEnabled);
    c->life_.Set(LifeState::kGone);
}

void Lifecycle::PurgeStartQueue() {
    if (!startQueueNeedsPurge_) return;
    std::erase_if(startQueue_, [](const Component* c) { return c->life_.IsGone(); });
    startQueueNeedsPurge_ = false;
}

bool Lifecycle::MarkObject(SceneObject* o) {
    return Mark(o->transform());
}

void Lifecycle::SetBuilding(SceneObject* o, bool building) {
    if (building)
        o->transform()->life_.Set(LifeState::kBuilding);
    else
        o->transform()->life_.Clear(LifeState::kBuilding);
}

void Lifecycle::BeginObjectTeardown(SceneObject* o) {
    BeginTeardown(o->transform());
}

void Lifecycle::Trigger(Component* c, TriggerPhase phase, Collider* other) {
    // The life state is not looked at here, so whether `c` may receive a trigger is for the caller
    // to settle.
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

}  // namespace platform
