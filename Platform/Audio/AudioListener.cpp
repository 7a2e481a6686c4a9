/*
 * Forwards the global pause to the current world's AudioService; with no world a set is dropped.
 */
#include "Platform/Audio/AudioListener.h"

#include "Platform/Audio/AudioService.h"

namespace platform {

void AudioListener::SetPause(bool paused) {
    if (World* w = World::Current()) w->Service<AudioService>().SetListenerPaused(paused);
}

// Uses TryService, so a world without the service reads as unpaused, as does having no world.
bool AudioListener::pause() {
    World* w = World::Current();
    AudioService* s = w ? w->TryService<AudioService>() : nullptr;
    return s && s->listenerPaused();
}

void AudioListener::Reflect(TypeBuilder<AudioListener>& b) {
    b.StaticProperty("pause", &AudioListener::pause, &AudioListener::SetPause);
}

PLATFORM_REGISTER_TYPE(AudioListener, "platform.AudioListener")

}  // namespace platform
