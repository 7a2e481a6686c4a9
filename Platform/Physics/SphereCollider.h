// `SphereCollider`: a sphere of `radius` centred at `center` in the object's local space; the
// radius is scaled by the largest factor of the object's lossy scale.
#pragma once

#include "Platform/Physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
    PLATFORM_OBJECT(SphereCollider, Collider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    bool RaycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                      physics::RayShapeHit& hit) const override;
    std::optional<bool> OverlapsSphereShape(const Vector3& center, float radius) const override;
    Vector3 shapeCenter() const override { return center_; }

private:
    float radius_ = 0.5f;
    Vector3 center_{0, 0, 0};
};

}  // namespace platform
