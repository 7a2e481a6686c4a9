// `Projector`: throws a material onto the geometry inside its view volume (a decal or a blob
// shadow). It looks along its own +Z like a camera. Headless: nothing is drawn; the settings are
// kept for the code that sets the projector up and reads it back.
#pragma once

#include <memory>

#include "Platform/Core/Component.h"
#include "Platform/Rendering/Material.h"

namespace platform {

class Projector : public Behaviour {
    PLATFORM_OBJECT(Projector, Behaviour)
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 30.0f;  // vertical, degrees (perspective only)
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 2.0f;  // half the volume's height (orthographic only)
    std::shared_ptr<Material> material;
    int ignoreLayers = 0;  // layers it does not paint, one bit per layer
};

}  // namespace platform
