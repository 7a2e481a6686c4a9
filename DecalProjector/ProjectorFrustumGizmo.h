// The projector's volume as editor overlay lines. The editor's scene view draws `ComputeGeometry`
// in `gizmoColor`; the built game has no scene view, so at run time nothing is drawn.
//
// Orthographic: the near and far rectangles (half height the orthographic size, half width that
// times `aspectRatio`) and the four edges joining them, twelve lines. Perspective: a wire sphere
// of radius far x tan(fov / 2) around the far centre and four lines from the near centre to the
// sphere's top, bottom, right and left.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "Platform/Core/Color.h"
#include "Platform/Core/World.h"
#include "Platform/Rendering/Projector.h"

class ProjectorFrustumGizmo : public platform::Behaviour {
    PLATFORM_OBJECT(ProjectorFrustumGizmo, platform::Behaviour)
public:
    struct Geometry {
        std::vector<std::pair<platform::Vector3, platform::Vector3>> lines;
        bool hasSphere = false;
        platform::Vector3 sphereCenter{0, 0, 0};
        float sphereRadius = 0.0f;
    };

    platform::Color gizmoColor{0, 1, 0, 1};
    float aspectRatio = 1.0f;
    platform::Ref<platform::Projector> proj;

    // What the overlay draws; empty without a projector.
    Geometry ComputeGeometry() const;

protected:
    void Awake() override;
};
