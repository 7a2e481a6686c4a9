/*
 * Registers a component whose one reflected field is its weapon type.
 */
#include "Platform/Brakken/Weapon.h"

namespace platform::brakken {

void Weapon::Reflect(TypeBuilder<Weapon>& b) {
    b.Field("weaponType", &Weapon::weaponType);
}

PLATFORM_REGISTER_TYPE(Weapon, "Brakken.Weapon")

}  // namespace platform::brakken
