// `AudioService`: the audio clock of a world. At step 1 of every frame (after time advanced) it
// moves each playing source on by the unscaled delta; it also holds the listener pause.
#pragma once

#include <vector>

#include "Platform/Core/Ref.h"
#include "Platform/Core/World.h"

namespace platform {

class AudioSource;

class AudioService : public WorldService {
public:
    explicit AudioService(World& w) : WorldService(w) {}
    void OnFrameBegin() override;

    bool listenerPaused() const { return listenerPaused_; }
    void SetListenerPaused(bool paused) { listenerPaused_ = paused; }
    // A source that has something to play; dropped once it falls silent.
    void Track(AudioSource* source);
    size_t trackedCount() const { return playing_.size(); }

private:
    std::vector<Ref<AudioSource>> playing_;
    bool listenerPaused_ = false;
};

}  // namespace platform
