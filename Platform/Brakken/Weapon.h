// `Weapon` ("Brakken.Weapon"): marks an object as a weapon a creature can hold; its type asset
// says what kind of weapon it is (possibly none).
#pragma once

#include <memory>

#include "Platform/Brakken/Identifier.h"
#include "Platform/Core/Component.h"

namespace platform::brakken {

class Weapon : public Behaviour {
    PLATFORM_OBJECT(Weapon, Behaviour)
public:
    std::shared_ptr<Identifier> weaponType;
};

}  // namespace platform::brakken
