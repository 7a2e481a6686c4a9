// `Camera`: a view into the scene. It looks along its own +Z with its +Y up (+X to the right);
// position and rotation come from its transform, scale is ignored.
//
// `WorldToViewportPoint(p)`: x and y run from (0, 0) at the bottom left of the view to (1, 1) at
// the top right; z is the distance along the camera's forward axis, negative behind it. Points
// behind the camera come out mirrored, as with any perspective divide; at z = 0 the divide uses a
// tiny depth of the same sign, so no value is infinite or NaN. The field of view is vertical, in
// degrees (used clamped to 0.00001..179); `aspect()` is width over height: the screen's unless one
// was set with `SetAspect`.
//
// `main()` is the first enabled camera tagged "MainCamera" on an active object, in query order, or
// null; `allCameras()` lists the enabled cameras on active objects. Both look at the current world.
#pragma once

#include <vector>

#include "Platform/Core/Bounds.h"
#include "Platform/Core/Component.h"

namespace platform {

class Camera : public Behaviour {
    PLATFORM_OBJECT(Camera, Behaviour)
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height
    int cullingMask = -1;           // one bit per layer; every layer by default

    float aspect() const;
    // Values of 0 or less (and NaN) return to the screen's aspect.
    void SetAspect(float widthOverHeight);
    void ResetAspect() { aspect_ = 0.0f; }

    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
    // Whether any part of a world box may lie inside the view volume (between the clip planes and
    // within the view's sides); boxes near a corner of the volume may count as inside.
    bool InView(const Bounds& worldBounds) const;

    // The camera's pose and volume as `InView` reads them, taken once for many boxes. Two views
    // that compare equal answer every box alike.
    struct View {
        Quaternion toView{1, 0, 0, 0};  // world to the camera's axes
        Vector3 origin{0, 0, 0};
        float tx = 0, ty = 0;  // half extents of the volume's sides (per unit of depth unless orthographic)
        float nearClip = 0, farClip = 0;
        bool orthographic = false;
        int cullingMask = -1;
        bool operator==(const View&) const = default;
    };
    View CurrentView() const;
    static bool InView(const View& view, const Bounds& worldBounds);
    bool DrawsLayer(int layer) const;

    static Camera* main();
    static std::vector<Camera*> allCameras();

protected:
    void Awake() override;

private:
    float aspect_ = 0.0f;  // 0: the screen's
};

}  // namespace platform
