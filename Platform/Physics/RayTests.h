// Exact ray and sphere tests against the primitive collider shapes, each in the shape's own frame (centred at
// the origin, axis-aligned, scale already applied). The collision library's convex casts iterate
// and round off near edges; these closed forms give hit points on the surface to float precision.
//
// Every test takes a unit direction and returns the first entry point within [0, maxDistance]:
// `distance` along the ray, the outward surface `normal` (unit) and the `point`. A ray that starts
// inside the shape does not hit it.
#pragma once

#include "Platform/Core/Maths.h"

namespace platform::physics {

struct RayShapeHit {
    float distance = 0;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};
};

// Box with half sizes `half` (each >= 0).
bool RayBox(const Vector3& origin, const Vector3& direction, const Vector3& half, float maxDistance,
            RayShapeHit& hit);
// Sphere of `radius` at the origin.
bool RaySphere(const Vector3& origin, const Vector3& direction, float radius, float maxDistance,
               RayShapeHit& hit);
// Capsule along `axis` (0 X, 1 Y, 2 Z): the segment from -halfSegment to +halfSegment swept by `radius`.
bool RayCapsule(const Vector3& origin, const Vector3& direction, int axis, float halfSegment, float radius,
                float maxDistance, RayShapeHit& hit);
// Whether a sphere at `center` overlaps (or touches) the shape, in the shape's frame.
bool SphereOverlapsBox(const Vector3& center, float radius, const Vector3& half);
bool SphereOverlapsCapsule(const Vector3& center, float radius, int axis, float halfSegment,
                           float capsuleRadius);
// The part [enter, leave] of the ray inside the box [lo, hi], clipped to [0, maxDistance]; false when
// the ray misses it.
bool ClipRayToBox(const Vector3& origin, const Vector3& direction, const Vector3& lo, const Vector3& hi,
                  float maxDistance, float& enter, float& leave);

}  // namespace platform::physics
