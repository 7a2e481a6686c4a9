#include "Scripts/Shell/PersistentMusicPlayer.h"

#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Time/Time.h"

using namespace platform;

void PersistentMusicPlayer::Awake() {
    audioSource = sceneObject()->GetComponent<AudioSource>();
    if (instance && instance.get() != this) {
        world()->Destroy(sceneObject());
        return;
    }
    instance = this;
    world()->KeepAlive(sceneObject());
    AudioSource* source = audioSource.get();
    if (!source) {
        Log::Warning("[PersistentMusicPlayer] No audio source on {0}; no music plays.", sceneObject()->name());
        return;
    }
    if (source->isPlaying()) return;
    source->loop = true;
    fadeTimer = 0.0f;
    fadingIn = fadeInDuration > 0.0f;
    source->volume = fadingIn ? 0.0f : 1.0f;
    source->Play();
}

void PersistentMusicPlayer::Update() {
    if (!fadingIn) return;
    AudioSource* source = audioSource.get();
    if (!source) {
        fadingIn = false;
        return;
    }
    fadeTimer += Time::unscaledDeltaTime();
    source->volume = fadeInDuration > 0.0f ? Clamp01(fadeTimer / fadeInDuration) : 1.0f;
    if (fadeTimer >= fadeInDuration) {
        source->volume = 1.0f;
        fadingIn = false;
    }
}

void PersistentMusicPlayer::Reflect(TypeBuilder<PersistentMusicPlayer>& b) {
    b.Single()
        .StaticField("instance", &PersistentMusicPlayer::instance, false)
        .PrivateField("audioSource", &PersistentMusicPlayer::audioSource)
        .Field("fadeInDuration", &PersistentMusicPlayer::fadeInDuration)
        .PrivateField("fadeTimer", &PersistentMusicPlayer::fadeTimer)
        .PrivateField("fadingIn", &PersistentMusicPlayer::fadingIn);
}

PLATFORM_REGISTER_TYPE(PersistentMusicPlayer, "PersistentMusicPlayer")
