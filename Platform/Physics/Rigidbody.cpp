/*
 * Counts body creation and destruction in the shared epoch and passes the pose through to the
 * object's transform, so no second copy of it can go stale.
 */
#include "Platform/Physics/Rigidbody.h"

#include "Platform/Core/Transform.h"

namespace platform {

Rigidbody::Rigidbody() {
    ++epoch_;
}

Rigidbody::~Rigidbody() {
    ++epoch_;
}

// Without a transform the pose reads as the origin with no rotation, and the pose setters do
// nothing.
Vector3 Rigidbody::position() const {
    return transform() ? transform()->position() : Vector3(0, 0, 0);
}

void Rigidbody::SetPosition(const Vector3& p) {
    if (Transform* t = transform()) t->SetPosition(p);
}

Quaternion Rigidbody::rotation() const {
    return transform() ? transform()->rotation() : Quaternion(1, 0, 0, 0);
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (Transform* t = transform()) t->SetRotation(q);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& b) {
    b.Single()
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
}

PLATFORM_REGISTER_TYPE(Rigidbody, "platform.Rigidbody")

}  // namespace platform
