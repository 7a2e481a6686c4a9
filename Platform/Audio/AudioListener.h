// `AudioListener`: the ears of the scene (usually on the main camera), and the global audio pause.
//
// `SetPause(true)` holds every audio source that does not ignore the listener pause (see
// AudioSource.h); the pause belongs to the current world, so a new world starts unpaused.
#pragma once

#include "Platform/Core/Component.h"

namespace platform {

class AudioListener : public Behaviour {
    PLATFORM_OBJECT(AudioListener, Behaviour)
public:
    static void SetPause(bool paused);
    static bool pause();
};

}  // namespace platform
