/*
 * Exposes the holster's three members to reflection by name, so renaming a string changes the
 * reflected name.
 */
#include "Platform/Brakken/Holster.h"

namespace platform::brakken {

void Holster::Reflect(TypeBuilder<Holster>& b) {
    b.Field("id", &Holster::id)
        .Field("holsterTransform", &Holster::holsterTransform)
        .Field("weapon", &Holster::weapon);
}

PLATFORM_REGISTER_TYPE(Holster, "Brakken.Holster")

}  // namespace platform::brakken
