/*
 * Registers a component type that adds no reflected members.
 */
#include "Platform/Brakken/EyeBlink.h"

namespace platform::brakken {

void EyeBlink::Reflect(TypeBuilder<EyeBlink>&) {}

PLATFORM_REGISTER_TYPE(EyeBlink, "Brakken.EyeBlink")

}  // namespace platform::brakken
