// `SaddleRelay` ("Brakken.SaddleRelay"): a mount's riding input link. While enabled, the rider's
// input steers the mount; game code switches it on once the player is mounted. Headless it only
// carries the switch.
#pragma once

#include "Platform/Core/Component.h"

namespace platform::brakken {

class SaddleRelay : public Behaviour {
    PLATFORM_OBJECT(SaddleRelay, Behaviour)
};

}  // namespace platform::brakken
