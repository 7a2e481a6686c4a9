/*
 * Turns the projector's settings and pose into line segments and, for a perspective projector, a
 * sphere. ComputeGeometry uses the `proj` reference and looks the projector up itself while that
 * is empty, so it does not depend on Awake having run. It changes nothing and computes the result
 * anew on each call.
 */
#include "DecalProjector/ProjectorFrustumGizmo.h"

#include <cmath>

using namespace platform;

void ProjectorFrustumGizmo::Awake() {
    proj = GetComponent<Projector>();
}

ProjectorFrustumGizmo::Geometry ProjectorFrustumGizmo::ComputeGeometry() const {
    Geometry g;
    const Projector* p = proj ? proj.get() : GetComponent<Projector>();
    if (!p) return g;
    const Transform* t = p->transform();
    const Vector3 pos = t->position(), f = t->forward(), u = t->up(), r = t->right();
    const Vector3 nearCenter = pos + f * p->nearClipPlane;
    const Vector3 farCenter = pos + f * p->farClipPlane;
    if (p->orthographic) {
        const float h = p->orthographicSize, w = h * aspectRatio;
        // The corners go round the rectangle (top left, top right, bottom right, bottom left), so
        // neighbours in the array share an edge and (i + 1) % 4 closes the loop.
        auto corners = [&](const Vector3& c) {
            return std::array<Vector3, 4>{c + h * u - w * r, c + h * u + w * r, c - h * u + w * r,
                                          c - h * u - w * r};
        };
        const std::array<Vector3, 4> n = corners(nearCenter), fa = corners(farCenter);
        for (int i = 0; i < 4; ++i) g.lines.emplace_back(n[i], n[(i + 1) % 4]);
        for (int i = 0; i < 4; ++i) g.lines.emplace_back(fa[i], fa[(i + 1) % 4]);
        for (int i = 0; i < 4; ++i) g.lines.emplace_back(n[i], fa[i]);
        return g;
    }
    // The field of view is the full angle in degrees, hence the half: 60 degrees with a far plane
    // of 20 gives 20 x tan(30) = 11.5.
    const float radius = p->farClipPlane * std::tan(p->fieldOfView * 0.5f * kDeg2Rad);
    g.hasSphere = true;
    g.sphereCenter = farCenter;
    g.sphereRadius = radius;
    for (const Vector3& edge : {radius * u, -radius * u, radius * r, -radius * r})
        g.lines.emplace_back(nearCenter, farCenter + edge);
    return g;
}

void ProjectorFrustumGizmo::Reflect(TypeBuilder<ProjectorFrustumGizmo>& b) {
    b.Requires<Projector>()
        .Field("gizmoColor", &ProjectorFrustumGizmo::gizmoColor)
        .Field("aspectRatio", &ProjectorFrustumGizmo::aspectRatio)
        .Field("proj", &ProjectorFrustumGizmo::proj);
}

PLATFORM_REGISTER_TYPE(ProjectorFrustumGizmo, "ProjectorFrustumGizmo")
