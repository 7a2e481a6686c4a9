// `LifeState`: where an engine object stands in its life, and the questions the engine asks before
// it calls game code on it. Every component has one; a scene object's is the one of its transform
// (an object lives and dies with its transform, which is never destroyed on its own).
//
// The steps, each set once and never cleared unless said:
//   woken      Awake ran (a transform is born woken)
//   enabled    OnEnable ran and OnDisable has not run since (cleared and set again as the component
//              is disabled and enabled, its object deactivated and activated)
//   queued     waiting in the start queue (cleared when the queue is taken)
//   started    Start ran (or is running)
//   marked     `Destroy` marked it: it dies at the end of this frame, or now by `DestroyImmediate`
//   tearing    its teardown has begun: its OnDisable and OnDestroy may be running
//   destroyed  its teardown reached OnDestroy (which is called only if it woke)
//   gone       its teardown has finished: refs to it test absent; its memory goes at frame end
//   building   (objects) made inside a build pass and waiting for its turn to wake (cleared then)
//
// One writer: `Lifecycle`, which makes each step together with its callback. Everything else only
// asks, through the named questions below.
#pragma once

#include <cstdint>

namespace platform {

class LifeState {
public:
    LifeState() = default;
    LifeState(const LifeState&) = delete;
    LifeState& operator=(const LifeState&) = delete;

    // Start may run now: woken, enabled and active, not started, not marked or dying.
    bool CanStart() const { return (bits_ & (kWoken | kEnabled | kStarted | kDying)) == (kWoken | kEnabled); }
    // Update and LateUpdate may run now: started, enabled and active, not marked or dying.
    bool CanUpdate() const { return (bits_ & (kStarted | kEnabled | kDying)) == (kStarted | kEnabled); }
    // May be given anything but its teardown (a trigger, a UI event, a delayed call, a routine step):
    // not marked, not dying. Whether it must also be enabled is the caller's rule.
    bool CanReceive() const { return (bits_ & kDying) == 0; }
    // Its teardown has finished (it is no longer found; its memory is about to go).
    bool IsGone() const { return bits_ & kGone; }

    bool IsAwake() const { return bits_ & kWoken; }
    bool IsEnabledAndActive() const { return (bits_ & (kEnabled | kGone)) == kEnabled; }
    bool IsStarted() const { return bits_ & kStarted; }
    bool IsStartQueued() const { return bits_ & kQueued; }
    bool IsMarked() const { return bits_ & kMarked; }
    // Its teardown has begun or finished.
    bool IsTearingDown() const { return bits_ & (kTearing | kGone); }
    bool IsDestroyCalled() const { return bits_ & kDestroyed; }
    bool IsBuilding() const { return bits_ & kBuilding; }

private:
    friend class Lifecycle;

    enum : uint16_t {
        kWoken = 1u << 0,
        kEnabled = 1u << 1,
        kQueued = 1u << 2,
        kStarted = 1u << 3,
        kMarked = 1u << 4,
        kTearing = 1u << 5,
        kDestroyed = 1u << 6,
        kGone = 1u << 7,
        kBuilding = 1u << 8,
        kDying = kMarked | kTearing | kGone,
    };
    void Set(uint16_t bits) { bits_ = static_cast<uint16_t>(bits_ | bits); }
    void Clear(uint16_t bits) { bits_ = static_cast<uint16_t>(bits_ & ~bits); }

    uint16_t bits_ = 0;
};

}  // namespace platform
