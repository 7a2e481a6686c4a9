/*
 * Registers a component that reflects no members of its own.
 */
#include "Platform/Brakken/SaddleRelay.h"

namespace platform::brakken {

void SaddleRelay::Reflect(TypeBuilder<SaddleRelay>&) {}

PLATFORM_REGISTER_TYPE(SaddleRelay, "Brakken.SaddleRelay")

}  // namespace platform::brakken
