/*
 * Keeps a triangle mesh as plain vertex and index lists and builds Bullet's tree from them on
 * demand. SetMesh only marks the mesh dirty; the next BuildShape call rebuilds the tree and wraps
 * it in a scaled shape, so a change of scale alone reuses the tree. Ray casts query the unscaled
 * tree directly, while CollectTriangles reads the lists and needs no tree. The scaled shape points
 * at bvh_, which points at mesh_, so they must be freed in that order.
 */
#include "Platform/Physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "Platform/Core/Transform.h"

namespace platform {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    meshDirty_ = true;
    ShapeChanged();
}

void MeshCollider::MakePlane(const Vector2& size) {
    // size.y is the depth along z: a size of (4, 2) spans x from -2 to 2 and z from -1 to 1.
    const float x = std::abs(size.x) * 0.5f, z = std::abs(size.y) * 0.5f;
    // Clockwise seen from above: cross(v1 - v0, v2 - v0) points up.
    SetMesh({{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}}, {0, 1, 2, 0, 2, 3});
}

namespace {
// Calls `fn(a, b, c)` for every usable triangle.
template <class Fn>
void ForEachTriangle(const std::vector<Vector3>& v, const std::vector<int>& idx, Fn&& fn) {
    const int n = static_cast<int>(v.size());
    // Comparing i + 2 with the size drops an incomplete last triple and, unlike size - 2, cannot
    // wrap on an empty list.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        fn(a, b, c);
    }
}
}  // namespace

int MeshCollider::triangleCount() const {
    int count = 0;
    ForEachTriangle(vertices_, indices_, [&](int, int, int) { ++count; });
    return count;
}

void MeshCollider::RebuildMesh() {
    // The tree reads its triangles from mesh_, so it is freed first.
    bvh_.reset();
    mesh_.reset();
    meshDirty_ = false;
    // bvh_ stays null for a mesh with no usable triangle; BuildShape and both shape tests treat
    // that as empty.
    if (triangleCount() == 0) return;
    mesh_ = std::make_unique<btTriangleMesh>();
    auto bt = [](const Vector3& p) { return btVector3(p.x, p.y, p.z); };
    ForEachTriangle(vertices_, indices_, [&](int a, int b, int c) {
        mesh_->addTriangle(bt(vertices_[a]), bt(vertices_[b]), bt(vertices_[c]), false);
    });
    bvh_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
    bvh_->setMargin(0);
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) {
    // The previous scaled shape (which points at the tree) is gone before this is called.
    if (meshDirty_) RebuildMesh();
    if (!bvh_) return std::make_unique<btEmptyShape>();
    auto scaled =
        std::make_unique<btScaledBvhTriangleMeshShape>(bvh_.get(), btVector3(scale.x, scale.y, scale.z));
    scaled->setMargin(0);
    return scaled;
}

namespace {
struct NearestTriangle : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    bool found = false;
    btVector3 normal{0, 1, 0};
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int) override {
        found = true;
        normal = n;
        return fraction;  // later triangles must be nearer
    }
};
}  // namespace

bool MeshCollider::RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                                physics::RayShapeHit& hit) const {
    if (!bvh_) return false;
    const Vector3 s = shapeScale();
    const btVector3& lo = bvh_->getLocalAabbMin();
    const btVector3& hi = bvh_->getLocalAabbMax();
    // Gives a flat mesh such as a plane a box with some depth, so the clipped segment can cross
    // the surface instead of shrinking to a point on it.
    const Vector3 margin(1e-3f);
    float enter, leave;
    // A short segment keeps the hit fraction precise for very long rays.
    if (!physics::ClipRayToBox(origin, direction, Vector3(lo.x(), lo.y(), lo.z()) * s - margin,
                               Vector3(hi.x(), hi.y(), hi.z()) * s + margin, maxDistance, enter, leave))
        return false;
    // Dividing both ends by the scale moves the segment into the tree's space and keeps fractions
    // along it unchanged: with enter 90, leave 110 and a hit fraction of 0.25 the distance is 95.
    const Vector3 from = (origin + direction * enter) / s;
    const Vector3 to = (origin + direction * leave) / s;
    NearestTriangle cb(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
    const_cast<btBvhTriangleMeshShape*>(bvh_.get())->performRaycast(&cb, cb.m_from, cb.m_to);
    if (!cb.found) return false;
    const float t = enter + cb.m_hitFraction * (leave - enter);
    if (t < 0.0f || t > maxDistance) return false;
    hit.distance = t;
    hit.point = origin + direction * t;
    // Normals scale by the inverse: at scale (2, 1, 1) a mesh normal along (1, 1, 0) turns towards
    // (0.5, 1, 0), then is brought back to unit length.
    Vector3 n = Vector3(cb.normal.x(), cb.normal.y(), cb.normal.z()) / s;
    float len = glm::length(n);
    hit.normal = len > 0 ? n / len : Vector3(0, 1, 0);
    return true;
}

std::optional<bool> MeshCollider::OverlapsSphereShape(const Vector3&, float) const {
    if (!bvh_) return false;
    return std::nullopt;  // the library's sphere-triangle test
}

void MeshCollider::CollectTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Transform* t = transform();
    if (!t) return;
    const glm::mat4 m = t->localToWorldMatrix();
    const Vector3 ls = t->lossyScale();
    // One or three negative factors mirror the mesh; two amount to a rotation and keep the
    // winding.
    const bool mirrored = ls.x * ls.y * ls.z < 0;  // a mirror turns the winding over
    const int base = static_cast<int>(vertices.size());
    // Vertices that no triangle uses are copied too, so base plus the old index stays correct.
    for (const Vector3& v : vertices_) vertices.push_back(Vector3(m * glm::vec4(v, 1.0f)));
    ForEachTriangle(vertices_, indices_, [&](int a, int b, int c) {
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    });
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& b) {
    b.Field("vertices", &MeshCollider::vertices_).Field("indices", &MeshCollider::indices_);
}

PLATFORM_REGISTER_TYPE(MeshCollider, "platform.MeshCollider")

}  // namespace platform
