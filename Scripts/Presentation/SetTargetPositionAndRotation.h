// Puts its own object (typically the player) back at `targetTransform`'s pose whenever, with
// `resetPlayer` on, it touches a volume tagged "Reset": at the entry and at every physics step of
// the contact. Nothing else is touched and no event is raised.
#pragma once

#include "Platform/Core/World.h"

class SetTargetPositionAndRotation : public platform::Behaviour {
    PLATFORM_OBJECT(SetTargetPositionAndRotation, platform::Behaviour)
public:
    platform::Ref<platform::Transform> targetTransform;
    bool resetPlayer = false;

    // This object takes `target`'s world position and rotation in one operation; nothing without one.
    void Teleport(platform::Transform* target);

protected:
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerStay(platform::Collider* other) override;

private:
    void ResetOnContact(platform::Collider* other);
};
