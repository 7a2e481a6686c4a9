/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and a
 * changed shape setting marks both the shape and the world as dirty. registeredIn_ is the shared
 * state, non-null while the collider is in that world, and it is tested before the world is used.
 */
#include "Platform/Physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "Platform/Core/World.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Rigidbody.h"

namespace platform {

Collider::Collider() = default;

Collider::~Collider() {
    // Teardown runs OnDisable first; this only covers a collider freed without one.
    if (registeredIn_) registeredIn_->Remove(this);
}

int Collider::layer() const {
    return sceneObject() ? sceneObject()->layer() : 0;
}

Rigidbody* Collider::attachedRigidbody() const {
    return sceneObject() ? sceneObject()->GetComponentInParent<Rigidbody>(true) : nullptr;
}

Bounds Collider::bounds() const {
    if (!registeredIn_ || !shape_)
        return Bounds(transform() ? transform()->position() : Vector3(0, 0, 0), Vector3(0, 0, 0));
    // Brings the collision object up to date before its transform is read; the cast is there
    // because this method is const.
    registeredIn_->Sync(const_cast<Collider*>(this));
    btVector3 lo, hi;
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
    return Bounds::FromMinMax(Vector3(lo.x(), lo.y(), lo.z()), Vector3(hi.x(), hi.y(), hi.z()));
}

void Collider::CollectTriangles(std::vector<Vector3>&, std::vector<int>&) const {}

void Collider::OnEnable() {
    if (World* w = world()) w->Service<PhysicsWorld>().Add(this);
}

void Collider::OnDisable() {
    if (registeredIn_) registeredIn_->Remove(this);
}

void Collider::ShapeChanged() {
    // Outside physics only this flag records the change, so it is set whether or not the collider
    // is registered.
    shapeDirty_ = true;
    if (registeredIn_) registeredIn_->MarkDirty();
}

void Collider::Reflect(TypeBuilder<Collider>& b) {
    b.Field("isTrigger", &Collider::isTrigger_);
}

PLATFORM_REGISTER_TYPE(Collider, "platform.Collider")

}  // namespace platform
