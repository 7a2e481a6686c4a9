// `Collider`: the base of every collision volume (box, sphere, capsule, mesh, character controller).
//
// A collider takes part in physics while it is enabled and its object is active in hierarchy: from
// its OnEnable to its OnDisable it has one object in the world's collision world (`PhysicsWorld`).
// A collider marked for destruction stays in until its teardown at the end of the frame.
//
// Pose: the object's world position and rotation; the shape's own `center` is an offset in the
// object's local space. The object's lossy scale (taken as absolute values) sizes the shape; a
// sphere takes the largest of the three factors, a capsule the largest of its two cross axes.
// Moves are picked up before every query and physics step (see `PhysicsWorld::SyncTransforms`).
// Shape settings changed through the setters apply at the next query or step; the designer
// fields listed in reflection are read when the collider is enabled.
//
// `layer()` is its object's layer; `isTrigger()` makes it a trigger volume (pairs with non-trigger
// colliders, and ray casts and overlaps see it unless asked to ignore triggers). Trigger callbacks
// (`OnTriggerEnter/Stay/Exit(Collider* other)`) follow the rules in PhysicsWorld.h; note that the
// `other` of an exit is null when that collider has been destroyed since the last step.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/Core/Bounds.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"
#include "Platform/Physics/RayTests.h"

class btCollisionObject;
class btCollisionShape;

namespace platform {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
    PLATFORM_OBJECT(Collider, Behaviour)
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value) { isTrigger_ = value; }
    // The object's layer (0..31).
    int layer() const;
    // The rigid body on this object or the nearest parent that has one; null when none.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as the physics sees it. A collider that takes no part in
    // physics (disabled, inactive object) gives an empty box at its object's position.
    Bounds bounds() const;
    // Whether the collider is in the collision world now.
    bool isInPhysics() const { return registeredIn_ != nullptr; }

    // World-space triangles of the surface, for building navigation meshes: front faces wound so
    // that cross(v1 - v0, v2 - v0) points out of the solid. Kinds without a surface mesh (spheres,
    // capsules) add nothing.
    virtual void CollectTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Builds the collision shape at this scale (absolute lossy scale, each factor > 0).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) = 0;
    // Ray against the shape in its own frame (centre and rotation removed, scale applied as in
    // `BuildShape`, unit direction); see RayTests.h for the rules.
    virtual bool RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                              physics::RayShapeHit& hit) const = 0;
    // Sphere against the shape in its own frame (as for `RaycastShape`): whether they overlap or
    // touch. Kinds without a closed form answer nothing and get the library's contact test.
    virtual std::optional<bool> OverlapsSphereShape(const Vector3& center, float radius) const = 0;
    // Offset of the shape in the object's local space.
    virtual Vector3 shapeCenter() const { return Vector3(0, 0, 0); }
    // Call after a shape setting changed: the shape is rebuilt before the next query or step.
    void ShapeChanged();
    // The scale the current shape was built at.
    const Vector3& shapeScale() const { return shapeScale_; }

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    PhysicsWorld* registeredIn_ = nullptr;
    size_t slot_ = 0;  // index in the world's collider list
    std::unique_ptr<btCollisionObject> object_;
    std::unique_ptr<btCollisionShape> shape_;
    uint64_t movedAt_ = 0;  // the physics step number at which the collision object last changed
    // `attachedRigidbody` as the trigger step last found it, valid while no body was made or freed
    // (`Rigidbody::epoch`), the body still lives and the collider has not been moved or reparented.
    ObjectHandle bodyHandle_{};
    uint64_t bodyEpoch_ = 0;
    Vector3 shapeScale_{1, 1, 1};
    bool shapeDirty_ = true;
};

}  // namespace platform
