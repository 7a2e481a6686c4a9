/*
 * Forwards each static call to the PhysicsWorld service of the current world, looked up anew every
 * time; with no current world, queries return an empty or default answer and the other calls do
 * nothing.
 */
#include "Platform/Physics/Physics.h"

#include "Platform/Core/World.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PhysicsWorld.h"

namespace platform {

Transform* RaycastHit::transform() const {
    // Null after a miss; otherwise the collider must still be alive, as the pointer is raw.
    return collider ? collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    World* w = World::Current();
    if (!w) {
        // Clears what an earlier cast left in a reused hit, as the service does on a miss.
        hit = RaycastHit{};
        return false;
    }
    return w->Service<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    World* w = World::Current();
    if (!w) return {};
    return w->Service<PhysicsWorld>().OverlapSphere(center, radius, layerMask, triggers);
}

void Physics::SyncTransforms() {
    if (World* w = World::Current()) w->Service<PhysicsWorld>().SyncTransforms();
}

bool Physics::queriesHitTriggers() {
    World* w = World::Current();
    // The fallback matches the service's initial value.
    return w ? w->Service<PhysicsWorld>().queriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool value) {
    // Without a world the value is dropped, not kept for a later one.
    if (World* w = World::Current()) w->Service<PhysicsWorld>().SetQueriesHitTriggers(value);
}

}  // namespace platform
