// `LockOn` ("Brakken.LockOn"): the player's lock-on targets and the current lock. One per scene,
// reached through the static `Instance`: the first that wakes takes it; it reads absent once that
// component is destroyed, and the next one to wake takes it again.
//
// Locking needs a listed target. Removing the locked target also ends the lock; destroyed targets
// drop out of the list by themselves (they read absent and are skipped).
#pragma once

#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/SceneObject.h"

namespace platform::brakken {

class LockOn : public Behaviour {
    PLATFORM_OBJECT(LockOn, Behaviour)
public:
    static inline Ref<LockOn> Instance;

    void AddTarget(SceneObject* target);
    void RemoveTarget(SceneObject* target);
    // Live targets in the order they were added.
    std::vector<SceneObject*> Targets() const;
    // Locks onto a listed target; false (and no change) when it is not listed.
    bool LockTarget(SceneObject* target);
    // Ends the current lock; the targets stay listed.
    void ResetLockOn() { current_.reset(); }
    SceneObject* CurrentTarget() const { return current_.get(); }

protected:
    void Awake() override;

private:
    std::vector<Ref<SceneObject>> targets_;
    Ref<SceneObject> current_;
};

}  // namespace platform::brakken
