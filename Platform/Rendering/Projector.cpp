/*
 * Lists the projector's settings for reflection under their member names and registers the type as
 * "platform.Projector"; the code here computes nothing from the settings, so clip planes, angles
 * and sizes are not checked against each other.
 */
#include "Platform/Rendering/Projector.h"

namespace platform {

void Projector::Reflect(TypeBuilder<Projector>& b) {
    b.Field("nearClipPlane", &Projector::nearClipPlane)
        .Field("farClipPlane", &Projector::farClipPlane)
        .Field("fieldOfView", &Projector::fieldOfView)
        .Field("aspectRatio", &Projector::aspectRatio)
        .Field("orthographic", &Projector::orthographic)
        .Field("orthographicSize", &Projector::orthographicSize)
        .Field("material", &Projector::material)
        .Field("ignoreLayers", &Projector::ignoreLayers);
}

PLATFORM_REGISTER_TYPE(Projector, "platform.Projector")

}  // namespace platform
