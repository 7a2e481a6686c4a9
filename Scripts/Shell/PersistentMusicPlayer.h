// `PersistentMusicPlayer`: one music track that plays on without a break across scene loads. The
// first player to wake keeps the root object of its hierarchy alive and, when its audio source is
// silent, starts the clip looping and fades it in over real (unscaled) time, so the fade runs at
// time scale 0 too; a fade-in duration of 0 or less starts at full volume at once. A player in a
// scene loaded later destroys its own object, leaving the music undisturbed.
//
// The music is the clip of the audio source on the player's own object; without one the player
// still claims the slot and keeps its root alive, and warns that there is nothing to play.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

namespace platform {
class AudioSource;
}

class PersistentMusicPlayer : public platform::Behaviour {
    PLATFORM_OBJECT(PersistentMusicPlayer, platform::Behaviour)
public:
    float fadeInDuration = 0.5f;

protected:
    void Awake() override;
    void Update() override;

private:
    static inline platform::Ref<PersistentMusicPlayer> instance;
    platform::Ref<platform::AudioSource> audioSource;
    float fadeTimer = 0.0f;
    bool fadingIn = false;
};
