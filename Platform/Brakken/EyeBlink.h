// `EyeBlink` ("Brakken.EyeBlink"): the eye-blink component on a creature's root. A mount carries
// one on its root object, and a mounted rider's object is a child of the mount, so finding one on
// the rider's object or an active ancestor tells that the rider is mounted. The player's own
// object never carries one. Headless it is a marker.
#pragma once

#include "Platform/Core/Component.h"

namespace platform::brakken {

class EyeBlink : public Behaviour {
    PLATFORM_OBJECT(EyeBlink, Behaviour)
};

}  // namespace platform::brakken
