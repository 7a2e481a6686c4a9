// `CharacterController`: the collision volume of a walking character, an upright capsule of
// `height` and `radius` centred at `center` in the object's local space. It is a collider kind of
// its own (not a `CapsuleCollider`): it pairs with triggers like any non-trigger collider and is hit
// by ray casts and overlaps. Game code switches it off around pose changes so that nothing holds
// the character at its old place.
//
// `Move(motion)` moves the object by `motion` in world space at once; headless there is no
// collision response, so the move is never blocked.
#pragma once

#include "Platform/Physics/Collider.h"

namespace platform {

class CharacterController : public Collider {
    PLATFORM_OBJECT(CharacterController, Collider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);

    void Move(const Vector3& motion);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    bool RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                      physics::RayShapeHit& hit) const override;
    std::optional<bool> OverlapsSphereShape(const Vector3& center, float radius) const override;
    Vector3 shapeCenter() const override { return center_; }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vector3 center_{0, 0, 0};
};

}  // namespace platform
