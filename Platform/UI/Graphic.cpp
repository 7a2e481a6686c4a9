/*
 * Registers the graphic type and reflects its color by name.
 */
#include "Platform/UI/Graphic.h"

namespace platform {

void Graphic::Reflect(TypeBuilder<Graphic>& b) {
    b.Field("color", &Graphic::color);
}

PLATFORM_REGISTER_TYPE(Graphic, "platform.Graphic")

}  // namespace platform
