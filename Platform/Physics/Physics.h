// `Physics`: collision queries on the current world (`World::Current()`), answered by its
// `PhysicsWorld` service. Every query first syncs moved transforms.
//
// Layer masks: bit n stands for layer n; `Physics::AllLayers` (-1) is every layer and 0 hits
// nothing. Triggers: `QueryTriggerInteraction::UseGlobal` follows `queriesHitTriggers()` (true in a
// new world), `Ignore` skips trigger colliders, `Collide` includes them.
#pragma once

#include <limits>
#include <vector>

#include "Platform/Core/Maths.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// The nearest hit of a ray cast. `collider` is valid for the duration of the caller's call; hold a
// `Ref<Collider>` to keep it across calls.
struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // unit, on the side the ray came from
    float distance = 0;       // along the ray, from its origin
    Collider* collider = nullptr;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

class Physics {
public:
    static constexpr int AllLayers = -1;
    // Rays are never longer than this (an infinite `maxDistance` means this long).
    static constexpr float MaxRayDistance = 1.0e6f;

    // The nearest collider hit by the ray from `origin` along `direction` (any length, not zero)
    // within `maxDistance`. A ray starting inside a box, sphere or capsule does not hit that
    // collider; mesh triangles are hit from either side. Equal distances go to the collider first
    // in scene order. On a miss `hit` is reset and the result is false.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider whose volume overlaps (or touches) the sphere, in scene order (objects in
    // scene order, components in their object's order); valid for the duration of the caller's call.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Makes the collision world take over the current transforms now. Queries and physics steps do
    // this by themselves; the call is there for code that wants it at a point of its choosing.
    static void SyncTransforms();

    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
};

}  // namespace platform
