// `Graphic`: base of the UI's visible pieces (images, text labels). Headless, nothing is drawn;
// the values are kept for the game to read back and for tests.
#pragma once

#include "Platform/Core/Color.h"
#include "Platform/Core/Component.h"

namespace platform {

class Graphic : public Behaviour {
    PLATFORM_OBJECT(Graphic, Behaviour)
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace platform
