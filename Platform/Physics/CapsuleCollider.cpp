/*
 * Turns radius, height and axis into a scaled capsule for Bullet and for the ray and sphere tests.
 * ScaledCapsule is the shared first step of those three paths, so they use the same formula for
 * the dimensions. The setters only store the value and flag the change through ShapeChanged.
 */
#include "Platform/Physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace platform {

namespace physics {

void ScaledCapsule(float radius, float height, int axis, const Vector3& scale, float& scaledRadius,
                   float& halfSegment) {
    axis = Clamp(axis, 0, 2);
    float cross = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) cross = std::max(cross, scale[i]);
    // With radius 0.5, height 2, axis 1 and scale (1, 2, 3), cross is 3, the radius 1.5 and the
    // half segment 2 * 2 * 0.5 - 1.5 = 0.5. A negative result is cut to 0, which leaves a sphere.
    scaledRadius = std::abs(radius) * cross;
    halfSegment = std::max(0.0f, std::abs(height) * scale[axis] * 0.5f - scaledRadius);
}

std::unique_ptr<btCollisionShape> MakeCapsuleShape(int axis, float scaledRadius, float halfSegment) {
    // Bullet's capsule height runs between the cap centres, not end to end, hence twice
    // halfSegment; the plain btCapsuleShape stands along Y.
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(scaledRadius, 2.0f * halfSegment);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(scaledRadius, 2.0f * halfSegment);
        default:
            return std::make_unique<btCapsuleShape>(scaledRadius, 2.0f * halfSegment);
    }
}

}  // namespace physics

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = Clamp(axis, 0, 2);
    ShapeChanged();
}

void CapsuleCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) {
    float r, h;
    physics::ScaledCapsule(radius_, height_, direction_, scale, r, h);
    // Clamped again because reflection exposes direction_ itself, past the clamp in SetDirection.
    return physics::MakeCapsuleShape(Clamp(direction_, 0, 2), r, h);
}

bool CapsuleCollider::RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   physics::RayShapeHit& hit) const {
    float r, h;
    physics::ScaledCapsule(radius_, height_, direction_, shapeScale(), r, h);
    // h is half the distance between the cap centres, not the full height, and goes before r here.
    return physics::RayCapsule(origin, direction, Clamp(direction_, 0, 2), h, r, maxDistance, hit);
}

std::optional<bool> CapsuleCollider::OverlapsSphereShape(const Vector3& center, float radius) const {
    float r, h;
    physics::ScaledCapsule(radius_, height_, direction_, shapeScale(), r, h);
    return physics::SphereOverlapsCapsule(center, radius, Clamp(direction_, 0, 2), h, r);
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& b) {
    b.Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_)
        .Field("center", &CapsuleCollider::center_);
}

PLATFORM_REGISTER_TYPE(CapsuleCollider, "platform.CapsuleCollider")

}  // namespace platform
