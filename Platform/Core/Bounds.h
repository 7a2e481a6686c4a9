// `Bounds`: an axis-aligned box in world space (renderer and collider bounds), given by its centre
// and half size. A default box is empty at the origin; `Encapsulate` grows a box to hold a point.
#pragma once

#include "Platform/Core/Maths.h"

namespace platform {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size, never negative

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(glm::abs(size) * 0.5f) {}
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
        Bounds b;
        b.SetMinMax(lo, hi);
        return b;
    }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& lo, const Vector3& hi) {
        center = (lo + hi) * 0.5f;
        extents = glm::abs(hi - lo) * 0.5f;
    }
    void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
    // Points on the surface count as inside.
    bool Contains(const Vector3& p) const {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& b) const {
        Vector3 d = glm::abs(b.center - center);
        Vector3 e = extents + b.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
};

}  // namespace platform
