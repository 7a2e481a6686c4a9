// `Tarrowkin` ("Brakken.Tarrowkin"): the creature controller's central component on a creature's
// root (the player, the horse, a creature enemy). Its companions (stats, weapon manager, damage
// receiver, tag list) sit on the same object. Headless it identifies the creature; game code
// reads only its object.
#pragma once

#include "Platform/Core/Component.h"

namespace platform::brakken {

class Tarrowkin : public Behaviour {
    PLATFORM_OBJECT(Tarrowkin, Behaviour)
};

}  // namespace platform::brakken
