// `PhysicsWorld`: the world service behind colliders, queries and triggers, on a collision world of
// the collision library (a dynamic-tree broadphase, no dynamics).
//
// Transform sync: before every query and every step, colliders whose object's world pose moved
// (`Transform::hierarchyVersion()`) or whose shape settings changed are brought up to date; when no
// transform anywhere changed and no collider was touched, the sync costs nothing. Only colliders at
// or below the transforms the world lists as moved are looked at (`World::TakeMovedTransforms`).
//
// Triggers (step 4 of the frame, only when the scaled delta is above 0): one step computes every
// pair of an enabled trigger and an enabled non-trigger collider on active objects whose volumes
// overlap (character controllers included; no rigid body needed; triggers never pair with triggers,
// nor colliders of one object or one rigid body with each other). Compared with the previous step,
// a new pair gives Enter, a lasting one Stay, a vanished one Exit. After the step they are delivered
// through `World::DeliverTrigger` to both objects, each with the other collider: ordered by the
// receiving object's scene order, then exits before enters before stays, then the other collider's
// scene order. Before each delivery the receiving object and the other collider are looked up again;
// a receiver that is gone gets nothing. Overlap comes from the collision library's contact tests:
// exact for spheres and capsules, while box corners are rounded by the box margin (at most 1 cm).
// Sphere overlaps and ray casts use exact tests of their own for every kind but meshes.
//
// Cost: the broadphase keeps the pairs of colliders whose boxes overlap, updated as colliders move;
// a step visits those pairs only, and runs the contact test of a trigger pair only when one of its
// two colliders moved (or changed shape) since that pair was last tested, keeping the answer in the
// pair otherwise. A collider's rigid body is looked up once and remembered until it moves or a body
// is made or freed. A still scene's step is thus a walk over its overlapping pairs.
//
// A pair ends when either collider leaves physics (disabled, its object deactivated, destroyed) or
// the volumes part; its Exit comes at the next step, not at the moment of the change (so nothing is
// delivered while the time scale is 0). When the other collider was destroyed in the meantime,
// the Exit carries null as the other collider.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Core/World.h"
#include "Platform/Physics/Physics.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btOverlappingPairCache;
class btCollisionWorld;

namespace platform {

class Collider;
class Rigidbody;
class Transform;

class PhysicsWorld final : public WorldService {
public:
    explicit PhysicsWorld(World& w);
    ~PhysicsWorld() override;

    void OnPhysics() override;

    void SyncTransforms();
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);

    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }

    // Colliders in the collision world now.
    size_t colliderCount() const { return colliders_.size(); }
    // Trigger pairs found by the last step.
    size_t pairCount() const { return pairs_.size(); }

    // ---- used by Collider
    void Add(Collider* c);
    void Remove(Collider* c);
    void MarkDirty() { dirty_ = true; }
    // Brings one collider up to date at once (its bounds, a rebuilt shape).
    void Sync(Collider* c);

private:
    struct Pair {
        ObjectHandle trigger, other;              // the colliders
        ObjectHandle triggerObject, otherObject;  // their objects
        // The colliders themselves, valid only until the step that found the pair calls game code.
        Collider* triggerCollider = nullptr;
        Collider* otherCollider = nullptr;
        bool operator<(const Pair& o) const;
        bool SameColliders(const Pair& o) const { return trigger == o.trigger && other == o.other; }
    };

    void Update(Collider* c, uint64_t version);
    bool Accepts(const Collider* c, uint32_t layerMask, bool hitTriggers) const;
    bool HitTriggers(QueryTriggerInteraction q) const;
    void FindPairs(std::vector<Pair>& out);
    // `c->attachedRigidbody()`, remembered on the collider between steps.
    static Rigidbody* BodyOf(Collider* c);
    void DeliverPairs(const std::vector<Pair>& previous, const std::vector<Pair>& current);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btOverlappingPairCache> pairCache_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btCollisionWorld> collisionWorld_;

    // Colliders in the collision world, with what the sync pass reads kept together.
    struct Entry {
        Collider* collider;
        const Transform* transform;
        uint64_t version;  // hierarchy version the collision object was synced at
    };
    std::vector<Entry> colliders_;
    std::vector<Pair> pairs_;  // sorted
    uint64_t syncedStamp_ = 0;
    uint64_t step_ = 1;  // number of the next trigger step
    bool dirty_ = true;
    bool queriesHitTriggers_ = true;
};

}  // namespace platform
