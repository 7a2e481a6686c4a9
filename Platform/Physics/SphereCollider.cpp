/*
 * Supplies the sphere's part of the collider: the Bullet shape, the exact ray test and the sphere
 * overlap, all using one scaled radius so that they agree on the size.
 */
#include "Platform/Physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace platform {

// The scaled radius goes into the built shape, so a change must be announced through ShapeChanged.
void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void SphereCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

namespace {
// A negative radius counts by its size. Radius 0.5 under scale (1, 3, 2) gives 1.5.
float ScaledRadius(float radius, const Vector3& scale) {
    return std::abs(radius) * std::max({scale.x, scale.y, scale.z});
}
}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) {
    return std::make_unique<btSphereShape>(ScaledRadius(radius_, scale));
}

bool SphereCollider::RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  physics::RayShapeHit& hit) const {
    return physics::RaySphere(origin, direction, ScaledRadius(radius_, shapeScale()), maxDistance, hit);
}

// `center` is relative to the sphere's own centre, so `center_` does not enter here; touching
// counts as overlap.
std::optional<bool> SphereCollider::OverlapsSphereShape(const Vector3& center, float radius) const {
    const float reach = radius + ScaledRadius(radius_, shapeScale());
    return glm::dot(center, center) <= reach * reach;
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& b) {
    b.Field("radius", &SphereCollider::radius_).Field("center", &SphereCollider::center_);
}

PLATFORM_REGISTER_TYPE(SphereCollider, "platform.SphereCollider")

}  // namespace platform
