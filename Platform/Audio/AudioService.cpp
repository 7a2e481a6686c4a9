/*
 * Advances the tracked sources once per frame and rebuilds the list from those still sounding.
 * Clearing `tracked_` on a dropped source lets its next play enlist it again; destroyed sources
 * simply fall out.
 */
#include "Platform/Audio/AudioService.h"

#include "Platform/Audio/AudioSource.h"

namespace platform {

void AudioService::Track(AudioSource* source) {
    if (!source) return;
    playing_.push_back(source);
}

void AudioService::OnFrameBegin() {
    const double dt = world.time().unscaledDeltaTime;
    std::vector<Ref<AudioSource>> next;
    next.reserve(playing_.size());
    for (const Ref<AudioSource>& ref : playing_) {
        AudioSource* s = ref.get();
        if (!s) continue;
        if (s->Advance(dt))
            next.push_back(ref);
        else
            s->tracked_ = false;
    }
    playing_.swap(next);
}

}  // namespace platform
