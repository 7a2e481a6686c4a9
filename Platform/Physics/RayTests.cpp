/*
 * Solves each ray test in closed form: the box by intersecting one slab per axis, the sphere by a
 * quadratic, and the capsule as the nearest of its cylinder body and two end spheres. RaySphere
 * and RayCapsule share SphereEntry, which yields only a distance; the callers then rebuild normal
 * and point from the shape itself, so rounding in the distance does not lift the point off the
 * surface. The three ray tests write `hit` only when they return true. The overlap tests compare
 * squared distances and need no root.
 */
#include "Platform/Physics/RayTests.h"

#include <cmath>
#include <limits>

namespace platform::physics {

// tNear is the latest entry over the axes and tFar the earliest exit; the ray is in the box
// between them. From (-5, 0, 0) along +X at half sizes of 1, X gives 4 and 6 while Y and Z are
// skipped as parallel, so the hit is at 4 with normal (-1, 0, 0).
bool RayBox(const Vector3& origin, const Vector3& direction, const Vector3& half, float maxDistance,
            RayShapeHit& hit) {
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    float nearSign = 0;
    for (int i = 0; i < 3; ++i) {
        const float o = origin[i], d = direction[i], h = half[i];
        // A parallel ray never crosses these planes, and dividing would give NaN for an origin
        // exactly on one. It only has to lie between them, faces included.
        if (d == 0.0f) {
            if (o < -h || o > h) return false;
            continue;
        }
        float t1 = (-h - o) / d;  // plane at -h
        float t2 = (h - o) / d;   // plane at +h
        float sign = -1.0f;       // outward normal of the plane entered first
        // Moving towards negative, the ray meets the +h plane first, so the normal flips with the
        // swap.
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The strict comparison keeps the lower axis when a ray enters through an edge or corner.
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = i;
            nearSign = sign;
        }
        if (t2 < tFar) tFar = t2;
        if (tNear > tFar) return false;
    }
    // Inside (or no axis crossed at all, which means inside too).
    if (nearAxis < 0 || tNear < 0.0f || tNear > maxDistance) return false;
    hit.distance = tNear;
    hit.point = origin + direction * tNear;
    hit.point[nearAxis] = nearSign * half[nearAxis];  // exactly on the face
    // Rounding in the product can push the other two coordinates just past the face's edges.
    for (int i = 0; i < 3; ++i)
        if (i != nearAxis) hit.point[i] = Clamp(hit.point[i], -half[i], half[i]);
    hit.normal = Vector3(0, 0, 0);
    hit.normal[nearAxis] = nearSign;
    return true;
}

namespace {

// Entry distance of the ray into the sphere at `center`; negative when missed or inside.
float SphereEntry(const Vector3& origin, const Vector3& direction, const Vector3& center, float radius) {
    // With a unit direction the quadratic is t*t + 2*b*t + c = 0, so its leading factor drops out.
    // From (0, 0, -5) along +Z at radius 2: b = -5, c = 21, disc = 4, entry at 5 - 2 = 3.
    Vector3 oc = origin - center;
    float b = glm::dot(oc, direction);
    float c = glm::dot(oc, oc) - radius * radius;
    if (c <= 0.0f) return -1.0f;  // starts inside (or on) the sphere
    if (b > 0.0f) return -1.0f;   // points away
    float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    return std::max(0.0f, -b - std::sqrt(disc));
}

}  // namespace

bool RaySphere(const Vector3& origin, const Vector3& direction, float radius, float maxDistance,
               RayShapeHit& hit) {
    float t = SphereEntry(origin, direction, Vector3(0, 0, 0), radius);
    if (t < 0.0f || t > maxDistance) return false;
    hit.distance = t;
    Vector3 p = origin + direction * t;
    float len = glm::length(p);
    // A zero length, possible with radius 0, has no direction to normalise, so up stands in.
    hit.normal = len > 0.0f ? p / len : Vector3(0, 1, 0);
    hit.point = hit.normal * radius;
    return true;
}

// `axis` indexes the vectors directly and must be 0, 1 or 2.
bool RayCapsule(const Vector3& origin, const Vector3& direction, int axis, float halfSegment, float radius,
                float maxDistance, RayShapeHit& hit) {
    Vector3 a(0, 0, 0);
    a[axis] = -halfSegment;
    Vector3 b(0, 0, 0);
    b[axis] = halfSegment;
    auto closestOnSegment = [&](const Vector3& p) {
        Vector3 q(0, 0, 0);
        q[axis] = Clamp(p[axis], -halfSegment, halfSegment);
        return q;
    };
    {
        Vector3 q = closestOnSegment(origin);
        Vector3 d = origin - q;
        if (glm::dot(d, d) <= radius * radius) return false;  // starts inside
    }
    // Every candidate below lies on the closed capsule, so the nearest one is the entry point.
    float best = std::numeric_limits<float>::infinity();
    // Cylinder body: the ray's distance to the axis equals the radius, within the segment.
    {
        Vector3 o2 = origin, d2 = direction;
        // Dropping the axis component leaves a ray against a circle in the plane across the
        // capsule. The flattened direction is no longer unit, hence the factor A in the quadratic.
        o2[axis] = 0.0f;
        d2[axis] = 0.0f;
        float A = glm::dot(d2, d2);
        // A ray nearly parallel to the axis can enter from outside only through a cap, and a tiny
        // A would spoil the division.
        if (A > 1e-12f) {
            float B = glm::dot(o2, d2);
            float C = glm::dot(o2, o2) - radius * radius;
            float disc = B * B - A * C;
            if (disc >= 0.0f) {
                float t = (-B - std::sqrt(disc)) / A;
                if (t >= 0.0f) {
                    float y = origin[axis] + direction[axis] * t;
                    if (y >= -halfSegment && y <= halfSegment) best = t;
                }
            }
        }
    }
    for (const Vector3& c : {a, b}) {
        float t = SphereEntry(origin, direction, c, radius);
        if (t >= 0.0f && t < best) best = t;
    }
    if (!(best <= maxDistance)) return false;
    hit.distance = best;
    Vector3 p = origin + direction * best;
    // The segment point closest to the hit gives a sideways normal on the body and a spherical one
    // on a cap, whichever candidate won.
    Vector3 q = closestOnSegment(p);
    Vector3 n = p - q;
    float len = glm::length(n);
    hit.normal = len > 0.0f ? n / len : Vector3(0, 1, 0);
    hit.point = q + hit.normal * radius;
    return true;
}

// Clamping gives the box point closest to the centre; a centre inside gives d = 0 and overlaps.
// Centre (3, 0, 0), radius 2 and half sizes of 1 give 4 <= 4, a touch.
bool SphereOverlapsBox(const Vector3& center, float radius, const Vector3& half) {
    const Vector3 d = center - glm::clamp(center, -half, half);
    return glm::dot(d, d) <= radius * radius;
}

// Equivalent to testing the centre against the bare segment with both radii added together.
bool SphereOverlapsCapsule(const Vector3& center, float radius, int axis, float halfSegment,
                           float capsuleRadius) {
    Vector3 d = center;
    d[axis] = center[axis] - Clamp(center[axis], -halfSegment, halfSegment);
    const float reach = radius + capsuleRadius;
    return glm::dot(d, d) <= reach * reach;
}

// Starting from [0, maxDistance], each axis can only narrow the range, so a ray starting inside
// has enter = 0. For X between 2 and 4, origin 0, direction +X and maxDistance 3 the result is [2,
// 3]. After a false return both outputs may hold partly narrowed values.
bool ClipRayToBox(const Vector3& origin, const Vector3& direction, const Vector3& lo, const Vector3& hi,
                  float maxDistance, float& enter, float& leave) {
    enter = 0.0f;
    leave = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0.0f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - origin[i]) / direction[i];
        float t2 = (hi[i] - origin[i]) / direction[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace platform::physics
