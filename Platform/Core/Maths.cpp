/*
 * Implements number, vector and rotation helpers that share no state. Conversions to int round in
 * double first and then pass through one saturating cast, while int arithmetic is done in 64 bits
 * and clamped. Angles are degrees at the interface and are converted around the trigonometry,
 * which works in radians. EulerToQuat composes three AngleAxis turns, and QuatToEuler reads the
 * angles back from the matrix of that same product.
 */
#include "Platform/Core/Maths.h"

namespace platform {
namespace {

// Casting a double outside the int range is undefined, so both limits are tested before the cast.
// NaN fails every comparison and needs its own test.
int Saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

int RoundToInt(double v) {
    if (std::isnan(v)) return 0;
    return Saturate(std::nearbyint(v));  // default rounding mode: halves to even
}

int TruncToInt(double v) {
    return Saturate(std::trunc(v));
}
int FloorToInt(double v) {
    return Saturate(std::floor(v));
}
int CeilToInt(double v) {
    return Saturate(std::ceil(v));
}

int ClampToInt(int64_t v) {
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}
// One operand is widened before adding, so INT_MAX + 1 is 2147483648 in 64 bits and clamps back to
// INT_MAX.
int SaturatingAdd(int a, int b) {
    return ClampToInt(static_cast<int64_t>(a) + b);
}
int SaturatingMul(int a, int b) {
    return ClampToInt(static_cast<int64_t>(a) * b);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // The zero test matters when maxDelta is negative: the first test then fails, and d / len
    // would divide by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // floor, unlike truncation, wraps negatives upward: Repeat(-30, 360) is -30 + 360 = 330. The
    // clamp absorbs rounding error.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Shortest signed turn in degrees. From 10 to 350 the difference 340 becomes -20; from 350 to 10,
// -340 wraps to 20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    // The axis may have any length except zero, which normalize cannot handle.
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion EulerToQuat(const Vector3& e) {
    return AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
}

Vector3 QuatToEuler(const Quaternion& qIn) {
    // R = Ry * Rx * Rz. With m the rotation matrix (column vectors), m[2][1] = -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin returns NaN.
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999999f) {
        // Both arguments carry the same factor cos(x), which atan2 cancels; near x = 90 or -90
        // degrees that factor vanishes, hence the other branch.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // fmod keeps the sign, so -90 needs 360 added to give 270. A tiny negative can round up to
    // exactly 360, which the last test turns into 0.
    auto wrap = [](float deg) {
        float r = std::fmod(deg, 360.0f);
        if (r < 0) r += 360.0f;
        if (r >= 360.0f) r -= 360.0f;
        return r;
    };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f)
        r = glm::cross(Vector3(0, 0, 1) == f ? Vector3(1, 0, 0) : Vector3(0, 0, 1), f);
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u already has length 1. As matrix columns, r, u
    // and f are where X, Y and Z end up.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 f = glm::normalize(from), t = glm::normalize(to);
    float d = glm::dot(f, t);
    if (d >= 1.0f - 1e-6f) return Quaternion(1, 0, 0, 0);
    // Opposite directions have no usable cross product, so this is a half turn about an axis
    // perpendicular to f, taken from X, or from Y when f lies along X.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Vector3(1, 0, 0), f);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), f);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    Vector3 axis = glm::cross(f, t);
    // With an angle A between the vectors, 1 + cos A and sin A are in the ratio of cos(A/2) to
    // sin(A/2), so normalizing gives the half-angle quaternion without trigonometry.
    return glm::normalize(Quaternion(1.0f + d, axis.x, axis.y, axis.z));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation; the absolute value picks the smaller angle.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

}  // namespace platform
