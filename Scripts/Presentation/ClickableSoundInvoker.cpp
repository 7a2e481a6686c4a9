/*
 * Sends each way of being triggered through `Trigger`, which plays the sound and then raises the
 * event, using the audio source that Awake finds or adds and sets up.
 */
#include "Scripts/Presentation/ClickableSoundInvoker.h"

using namespace platform;

void ClickableSoundInvoker::Awake() {
    if (!audioSource) {
        audioSource = GetComponent<AudioSource>();
        if (!audioSource) audioSource = sceneObject()->AddComponent<AudioSource>();
    }
    // An assigned source is reconfigured as well, so sharing it with other sounds changes how they
    // play.
    if (AudioSource* s = audioSource.get()) {
        s->playOnAwake = false;
        s->loop = false;
        s->spatialBlend = 0.0f;
        s->ignoreListenerPause = ignoreListenerPause;
    }
}

void ClickableSoundInvoker::OnPointerClick(PointerEventData&) {
    Trigger();
}

void ClickableSoundInvoker::Trigger() {
    // The sound is requested before the handlers run, so it doesn't depend on what they do.
    PlaySound();
    onClicked.Invoke();
}

void ClickableSoundInvoker::PlaySound() {
    if (clickSfx && audioSource) audioSource->PlayOneShot(clickSfx, volume);
}

void ClickableSoundInvoker::Reflect(TypeBuilder<ClickableSoundInvoker>& b) {
    b.Field("audioSource", &ClickableSoundInvoker::audioSource)
        .Field("clickSfx", &ClickableSoundInvoker::clickSfx)
        .Field("volume", &ClickableSoundInvoker::volume)
        .Field("onClicked", &ClickableSoundInvoker::onClicked)
        .Field("ignoreListenerPause", &ClickableSoundInvoker::ignoreListenerPause)
        .Method("OnAttacked", &ClickableSoundInvoker::OnAttacked)
        .Method("Trigger", &ClickableSoundInvoker::Trigger);
}

PLATFORM_REGISTER_TYPE(ClickableSoundInvoker, "ClickableSoundInvoker")
