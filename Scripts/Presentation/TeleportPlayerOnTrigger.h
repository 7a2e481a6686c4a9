// A trigger volume that moves the player who walks into it to `target`'s pose (read at the moment
// of entry). Around the move it switches the mover's character controller and navigation agent off
// (back on in the same frame), its animator off and its rigid body to kinematic with zero velocity;
// nine frames after the move the physics takes over the new pose, the kinematic flag returns to
// what it was and the animator comes back on.
//
// Entries are ignored while a teleport is under way, and, with `onlyTriggerOnce`, after the first
// teleport until `ResetTrigger`. A teleport cut off before its end (a new teleport, or the
// trigger's object deactivated or destroyed) still puts back the kinematic flag and the animator
// at once; `_used` then stays set until a later teleport ends or `ResetTrigger` runs.
//
// Both events are raised in the frame of the entry, before anything is switched off or moved:
// `onBeforeTeleport`, then `onTeleported`. The editor's hook that makes the object's collider a
// trigger when a designer adds the component does not exist in the built game.
#pragma once

#include <string>

#include "Platform/Animation/Animator.h"
#include "Platform/Core/World.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection/EventList.h"

class TeleportPlayerOnTrigger : public platform::Behaviour {
    PLATFORM_OBJECT(TeleportPlayerOnTrigger, platform::Behaviour)
public:
    std::string playerTag = "Player";
    bool onlyTriggerOnce = true;
    platform::Ref<platform::Transform> target;
    bool disableMovementComponentsOnPlayer = true;
    bool useRigidbodyIfPresent = true;        // designer setting; nothing reads it
    bool fireTeleportedAfterOneFrame = true;  // designer setting; nothing reads it
    platform::EventList<> onBeforeTeleport;
    platform::EventList<> onTeleported;

    void ResetTrigger();
    bool isUsed() const { return _used; }

protected:
    void OnTriggerEnter(platform::Collider* other) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Teleport(platform::Transform* obj, platform::Vector3 pos, platform::Quaternion rot);
    platform::Routine TeleportRoutine(platform::Ref<platform::Transform> obj, platform::Vector3 pos,
                                      platform::Quaternion rot);
    // Gives back what a teleport took from the mover (kinematic flag, animator), once.
    void RestoreMover();

    bool _used = false;
    bool _fired = false;  // the once-only hold
    // What the running teleport must give back.
    bool _restorePending = false;
    platform::Ref<platform::Rigidbody> _body;
    bool _wasKinematic = false;
    platform::Ref<platform::Animator> _animator;
};
