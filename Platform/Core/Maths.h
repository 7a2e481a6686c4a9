// Number helpers shared by the engine and the game.
//
// Float-to-int conversions saturate at the int range: +inf and values above INT_MAX give INT_MAX,
// -inf and values below INT_MIN give INT_MIN, NaN gives 0 (callers that must not write on NaN test
// `std::isnan` first). Rounding sends halves to the even neighbour, computed on the value widened
// to double: 108.5 -> 108, 109.5 -> 110, -2.5 -> -2.
//
// Space: +X right, +Y up, +Z forward. Euler angles are degrees applied about Z, then X, then Y:
// rotation = angleAxis(y, Y) * angleAxis(x, X) * angleAxis(z, Z). The way back gives angles in
// [0, 360).
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

int RoundToInt(double v);
int TruncToInt(double v);
int FloorToInt(double v);
int CeilToInt(double v);
// Saturating int arithmetic.
int SaturatingAdd(int a, int b);
int SaturatingMul(int a, int b);
int ClampToInt(int64_t v);

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Moves `current` toward `target` by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
// Repeats t in [0, length).
float Repeat(float t, float length);
float DeltaAngle(float current, float target);

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

Quaternion EulerToQuat(const Vector3& degrees);
Vector3 QuatToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose +Z looks along `forward`, with +Y as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
float Angle(const Quaternion& a, const Quaternion& b);

inline Vector3 Forward(const Quaternion& q) {
    return q * Vector3(0, 0, 1);
}
inline Vector3 Right(const Quaternion& q) {
    return q * Vector3(1, 0, 0);
}
inline Vector3 Up(const Quaternion& q) {
    return q * Vector3(0, 1, 0);
}

}  // namespace platform
