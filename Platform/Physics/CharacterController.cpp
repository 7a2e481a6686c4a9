/*
 * Gives a character an upright capsule volume and a way to move its object. The shape and both
 * tests get their dimensions from ScaledCapsule with the axis fixed at 1 (Y), so they describe the
 * same kind of capsule. The setters flag the shape for rebuilding, while Move touches only the
 * transform.
 */
#include "Platform/Physics/CharacterController.h"

#include <btBulletCollisionCommon.h>

#include "Platform/Core/Transform.h"
#include "Platform/Physics/CapsuleCollider.h"

namespace platform {

void CharacterController::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CharacterController::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CharacterController::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void CharacterController::Move(const Vector3& motion) {
    // Adds the motion to the world position with no sweep or contact test; without a transform
    // nothing happens.
    if (Transform* t = transform()) t->SetPosition(t->position() + motion);
}

std::unique_ptr<btCollisionShape> CharacterController::BuildShape(const Vector3& scale) {
    float r, h;
    // r receives the scaled radius and h half the distance between the cap centres: the default
    // radius 0.5 and height 2 at scale 1 give 0.5 for both.
    physics::ScaledCapsule(radius_, height_, 1, scale, r, h);
    return physics::MakeCapsuleShape(1, r, h);
}

bool CharacterController::RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       physics::RayShapeHit& hit) const {
    float r, h;
    physics::ScaledCapsule(radius_, height_, 1, shapeScale(), r, h);
    return physics::RayCapsule(origin, direction, 1, h, r, maxDistance, hit);
}

std::optional<bool> CharacterController::OverlapsSphereShape(const Vector3& center, float radius) const {
    float r, h;
    physics::ScaledCapsule(radius_, height_, 1, shapeScale(), r, h);
    return physics::SphereOverlapsCapsule(center, radius, 1, h, r);
}

void CharacterController::Reflect(TypeBuilder<CharacterController>& b) {
    b.Field("radius", &CharacterController::radius_)
        .Field("height", &CharacterController::height_)
        .Field("center", &CharacterController::center_)
        .Method("Move", &CharacterController::Move);
}

PLATFORM_REGISTER_TYPE(CharacterController, "platform.CharacterController")

}  // namespace platform
