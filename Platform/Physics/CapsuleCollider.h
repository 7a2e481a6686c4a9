// `CapsuleCollider`: a capsule of total `height` (end to end, caps included) and `radius` along the
// local axis `direction` (0 X, 1 Y, 2 Z), centred at `center`. A height below twice the radius gives
// a sphere. The height follows the axis' scale factor, the radius the larger cross factor.
#pragma once

#include "Platform/Physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
    PLATFORM_OBJECT(CapsuleCollider, Collider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    bool RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                      physics::RayShapeHit& hit) const override;
    std::optional<bool> OverlapsSphereShape(const Vector3& center, float radius) const override;
    Vector3 shapeCenter() const override { return center_; }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    Vector3 center_{0, 0, 0};
};

namespace physics {
// Capsule dimensions at a scale: radius and half the distance between the cap centres.
void ScaledCapsule(float radius, float height, int axis, const Vector3& scale, float& scaledRadius,
                   float& halfSegment);
// The collision shape of such a capsule.
std::unique_ptr<btCollisionShape> MakeCapsuleShape(int axis, float scaledRadius, float halfSegment);
}  // namespace physics

}  // namespace platform
