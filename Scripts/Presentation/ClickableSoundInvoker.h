// A click sound and an event for a UI element or a scene object that is hit: a pointer click on the
// object, `OnAttacked` and `Trigger` each play `clickSfx` once (a one-shot at `volume`, which may
// overlap a sound still playing) and then raise `onClicked`, also when there is no clip.
//
// When it wakes it takes the object's audio source when none is set (adding one when the object
// has none) and makes it a two-dimensional source that does not play on wake or loop and that
// ignores the listener pause as `ignoreListenerPause` says (by default the click is heard while the
// game's audio is paused).
#pragma once

#include <memory>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"
#include "Platform/UI/EventHandlers.h"

class ClickableSoundInvoker : public platform::Behaviour, public platform::IPointerClickHandler {
    PLATFORM_OBJECT(ClickableSoundInvoker, platform::Behaviour)
public:
    platform::Ref<platform::AudioSource> audioSource;
    std::shared_ptr<platform::AudioClip> clickSfx;
    float volume = 1.0f;
    platform::EventList<> onClicked;
    bool ignoreListenerPause = true;

    void OnPointerClick(platform::PointerEventData& data) override;
    void OnAttacked() { Trigger(); }
    void Trigger();

protected:
    void Awake() override;

private:
    void PlaySound();
};
