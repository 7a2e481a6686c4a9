// `BoxCollider`: a box of `size` (local units, scaled by the object's lossy scale) centred at
// `center` in the object's local space, turned with the object.
#pragma once

#include "Platform/Physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
    PLATFORM_OBJECT(BoxCollider, Collider)
public:
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);

    void CollectTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    bool RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                      physics::RayShapeHit& hit) const override;
    std::optional<bool> OverlapsSphereShape(const Vector3& center, float radius) const override;
    Vector3 shapeCenter() const override { return center_; }

private:
    Vector3 size_{1, 1, 1};
    Vector3 center_{0, 0, 0};
};

}  // namespace platform
