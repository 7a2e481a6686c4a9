/*
 * Supplies the box form of a collider: a Bullet shape, ray and sphere tests, and world-space
 * triangles. The setters store the value and call ShapeChanged, so the shape is rebuilt later
 * instead of at once. The ray and sphere tests size the box by shapeScale(), the scale of the
 * shape last built; CollectTriangles works from the transform's matrix instead and needs no built
 * shape.
 */
#include "Platform/Physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>

#include "Platform/Core/Transform.h"

namespace platform {

void BoxCollider::SetSize(const Vector3& s) {
    size_ = s;
    ShapeChanged();
}

void BoxCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) {
    // abs lets a negative size act like its positive counterpart; btBoxShape takes half sizes.
    Vector3 half = glm::abs(size_ * scale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // The margin lies inside the half sizes and rounds the corners in contact tests: keep it
    // small, and no larger than a fifth of the thinnest side.
    float thinnest = std::min({half.x, half.y, half.z});
    // A thinnest half size of 0.5 gives 0.01, one of 0.02 gives 0.004.
    float margin = std::min(0.01f, 0.2f * thinnest);
    shape->setMargin(margin);  // keeps the outer size, moves the margin inside
    return shape;
}

bool BoxCollider::RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                               physics::RayShapeHit& hit) const {
    return physics::RayBox(origin, direction, glm::abs(size_ * shapeScale()) * 0.5f, maxDistance, hit);
}

std::optional<bool> BoxCollider::OverlapsSphereShape(const Vector3& center, float radius) const {
    return physics::SphereOverlapsBox(center, radius, glm::abs(size_ * shapeScale()) * 0.5f);
}

void BoxCollider::CollectTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Transform* t = transform();
    if (!t) return;
    const glm::mat4 m = t->localToWorldMatrix();
    const Vector3 h = size_ * 0.5f;
    // The lists may already hold other geometry, so the new indices start from the current vertex
    // count.
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the positive side on x, y and z: corner 5 is (+x, -y, +z).
        Vector3 local(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        vertices.push_back(Vector3(m * glm::vec4(center_ + local, 1.0f)));
    }
    const Vector3 worldCenter = Vector3(m * glm::vec4(center_, 1.0f));
    // Each face as its four corners (bit patterns); wound so the normal leaves the box.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        const Vector3 faceCenter =
            (vertices[base + f[0]] + vertices[base + f[1]] + vertices[base + f[2]] + vertices[base + f[3]]) *
            0.25f;
        const Vector3 outward = faceCenter - worldCenter;
        for (const auto& tri : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
            int a = base + tri[0], b = base + tri[1], c = base + tri[2];
            Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            // The test uses world-space corners, so a mirrored scale is covered as well.
            // Unmirrored, triangle 0, 2, 6 has its normal towards +x while its face lies at -x, so
            // it becomes 0, 6, 2.
            if (glm::dot(n, outward) < 0) std::swap(b, c);
            indices.insert(indices.end(), {a, b, c});
        }
    }
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& b) {
    b.Field("size", &BoxCollider::size_).Field("center", &BoxCollider::center_);
}

PLATFORM_REGISTER_TYPE(BoxCollider, "platform.BoxCollider")

}  // namespace platform
