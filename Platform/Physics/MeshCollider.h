// `MeshCollider`: a triangle mesh given as data, for ground and level geometry: `vertices` in the
// object's local space and `indices`, three per triangle. Triangles with an index out of range, and
// a trailing incomplete triple, are left out. Ray casts hit both sides of a triangle; the normal
// faces the ray's origin. For navigation the front side counts: seen from the front, a triangle's
// corners run clockwise (cross(v1 - v0, v2 - v0) points out of the front).
//
// A mesh collider is never convex: two mesh colliders do not touch each other, so a mesh trigger
// only pairs with the other kinds.
#pragma once

#include "Platform/Physics/Collider.h"

class btTriangleMesh;
class btBvhTriangleMeshShape;

namespace platform {

class MeshCollider : public Collider {
    PLATFORM_OBJECT(MeshCollider, Collider)
public:
    MeshCollider();
    ~MeshCollider() override;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    // A flat rectangle of `size.x` by `size.y` on the local XZ plane, centred at the origin, its
    // front facing up (+Y).
    void MakePlane(const Vector2& size);
    // Number of triangles used.
    int triangleCount() const;

    void CollectTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    bool RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                      physics::RayShapeHit& hit) const override;
    std::optional<bool> OverlapsSphereShape(const Vector3& center, float radius) const override;

private:
    void RebuildMesh();

    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    // Built from the data at the next shape build; shared by every scaled shape.
    std::unique_ptr<btTriangleMesh> mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> bvh_;
    bool meshDirty_ = true;
};

}  // namespace platform
