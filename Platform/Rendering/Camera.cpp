/*
 * Maps world points into a camera's view, tests boxes and layers against it, and finds the cameras
 * of the current world. `CurrentView` freezes pose, half extents and clip planes into a `View`,
 * and the static `InView` works from that alone, so a caller with many boxes takes the view once.
 * Viewport mapping and view both rest on `aspect()` and, in perspective, on `TanHalfFov`.
 */
#include "Platform/Rendering/Camera.h"

#include <cmath>

#include "Platform/Core/World.h"
#include "Platform/Quality/Screen.h"
#include "Platform/Rendering/LayerMask.h"
#include "Platform/Rendering/RenderingService.h"

namespace platform {
namespace {

constexpr float kTinyDepth = 1e-7f;

// Tangent of half the vertical angle: 60 degrees gives tan(30 degrees), about 0.577. The clamp
// keeps the result above zero and short of the blow-up at 180; NaN and infinity count as 60.
float TanHalfFov(float fovDegrees) {
    float fov = std::isfinite(fovDegrees) ? Clamp(fovDegrees, 1e-5f, 179.0f) : 60.0f;
    return std::tan(fov * 0.5f * kDeg2Rad);
}

}  // namespace

float Camera::aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    const int w = Screen::width(), h = Screen::height();
    // The 16:9 fallback keeps a zero screen width or height out of this division and those that
    // later use the aspect.
    return (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
}

void Camera::SetAspect(float widthOverHeight) {
    aspect_ = (std::isfinite(widthOverHeight) && widthOverHeight > 0.0f) ? widthOverHeight : 0.0f;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    const Transform* t = transform();
    const Vector3 local = glm::inverse(t->rotation()) * (worldPoint - t->position());
    const float a = aspect();
    if (orthographic) {
        const float h = orthographicSize != 0.0f ? orthographicSize : kTinyDepth;
        return Vector3(0.5f + local.x / (2.0f * h * a), 0.5f + local.y / (2.0f * h), local.z);
    }
    float w = local.z;
    if (std::fabs(w) < kTinyDepth) w = std::signbit(w) ? -kTinyDepth : kTinyDepth;
    const float tanHalf = TanHalfFov(fieldOfView);
    // In a 60-degree view, a point 10 ahead and 5.77 up gives 0.5 + 5.77 / (2 * 10 * 0.577) = 1,
    // the top edge. The returned z is the real depth, not the adjusted `w`.
    return Vector3(0.5f + local.x / (2.0f * w * tanHalf * a), 0.5f + local.y / (2.0f * w * tanHalf), local.z);
}

bool Camera::InView(const Bounds& b) const {
    return InView(CurrentView(), b);
}

Camera::View Camera::CurrentView() const {
    const Transform* t = transform();
    View v;
    v.toView = glm::inverse(t->rotation());
    v.origin = t->position();
    const float a = aspect();
    v.orthographic = orthographic;
    // The size's sign is dropped: with a negative extent, the side tests in `InView` would reject
    // boxes at the centre.
    v.tx = orthographic ? std::fabs(orthographicSize) * a : TanHalfFov(fieldOfView) * a;
    v.ty = orthographic ? std::fabs(orthographicSize) : TanHalfFov(fieldOfView);
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.cullingMask = cullingMask;
    return v;
}

bool Camera::InView(const View& v, const Bounds& b) {
    const Vector3 lo = b.min(), hi = b.max();
    Vector3 c[8];
    // The bits of i pick low or high per axis: i = 5 gives high x, low y, high z. Corners end up
    // in the camera's axes, so the tests below compare plain components.
    for (int i = 0; i < 8; ++i)
        c[i] = v.toView *
               (Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z) - v.origin);
    const float tx = v.tx, ty = v.ty;
    // A box is out when all its corners lie beyond one side of the volume.
    auto allOutside = [&](auto outside) {
        for (const Vector3& p : c)
            if (!outside(p)) return false;
        return true;
    };
    if (allOutside([&](const Vector3& p) { return p.z < v.nearClip; })) return false;
    if (allOutside([&](const Vector3& p) { return p.z > v.farClip; })) return false;
    if (v.orthographic) {
        if (allOutside([&](const Vector3& p) { return p.x > tx; })) return false;
        if (allOutside([&](const Vector3& p) { return p.x < -tx; })) return false;
        if (allOutside([&](const Vector3& p) { return p.y > ty; })) return false;
        if (allOutside([&](const Vector3& p) { return p.y < -ty; })) return false;
        return true;
    }
    // The sides widen with depth: with tx = 1, a corner 10 ahead is out past x = 10. Multiplying
    // by z avoids a divide, whose sign would flip behind the camera.
    if (allOutside([&](const Vector3& p) { return p.x > p.z * tx; })) return false;
    if (allOutside([&](const Vector3& p) { return p.x < -p.z * tx; })) return false;
    if (allOutside([&](const Vector3& p) { return p.y > p.z * ty; })) return false;
    if (allOutside([&](const Vector3& p) { return p.y < -p.z * ty; })) return false;
    return true;
}

bool Camera::DrawsLayer(int layer) const {
    return LayerMask::Contains(cullingMask, layer);
}

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    for (Camera* c : w->FindObjectsByType<Camera>(false))
        if (c->enabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    World* w = World::Current();
    if (!w) return out;
    for (Camera* c : w->FindObjectsByType<Camera>(false))
        if (c->enabled()) out.push_back(c);
    return out;
}

void Camera::Awake() {
    if (World* w = world()) w->Service<RenderingService>().Add(this);
}

void Camera::Reflect(TypeBuilder<Camera>& b) {
    // `aspect` is written through its setter, so 0 or less, NaN or infinity set by reflection
    // brings back the screen's aspect.
    b.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("cullingMask", &Camera::cullingMask)
        .Property("aspect", &Camera::aspect, &Camera::SetAspect);
}

PLATFORM_REGISTER_TYPE(Camera, "platform.Camera")

}  // namespace platform
