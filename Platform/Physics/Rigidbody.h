// `Rigidbody`: marks an object as a moving body and carries its motion state. It has no enabled
// switch. Colliders on the object and on its children report it as their `attachedRigidbody`, and
// colliders of one body never pair with each other as triggers.
//
// Headless the game runs no dynamics: the body is carried by its transform, gravity is not
// integrated and velocities are stored as set (they never move the body). `position` and
// `rotation` read and write the object's world pose, so setting them moves the object at once.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"

namespace platform {

class Rigidbody final : public Component {
    PLATFORM_OBJECT(Rigidbody, Component)
public:
    Rigidbody();
    ~Rigidbody() override;

    // Changes whenever a body is made or freed anywhere: colliders that remember their
    // `attachedRigidbody` look again after it changed.
    static uint64_t epoch() { return epoch_; }

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value) { isKinematic_ = value; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value) { useGravity_ = value; }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    const Vector3& velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v) { velocity_ = v; }
    const Vector3& angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& v) { angularVelocity_ = v; }

protected:
    bool HasEnabledSwitch() const override { return false; }

private:
    static inline uint64_t epoch_ = 1;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};
};

}  // namespace platform
