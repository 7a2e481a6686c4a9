// `ParticleSystem`: emits short-lived particles. Headless: particles are only counted (each lives
// `startLifetime` seconds), so playing, stopping and clearing behave as they would.
//
// Clock: game time (it stands still at time scale 0), in the system's Update. While playing it
// emits `emissionRate` particles per second (at most `maxParticles` alive); after `duration`
// seconds a looping system starts its next pass and a non-looping one stops emitting (isPlaying
// turns false; the particles already out live on).
//
// `Play` starts a stopped system from time 0 and resumes a paused one; it does nothing on a system
// that plays. `Stop` ends emission (particles live on), `Clear` removes every particle, `Pause`
// freezes it. Each takes `withChildren` (default true): the same call on the systems of every
// descendant, self first. Play skips systems on inactive objects. `playOnAwake`: the system plays
// each time its object becomes active; deactivation stops and clears it.
#pragma once

#include <vector>

#include "Platform/Core/Component.h"

namespace platform {

class ParticleSystem : public Component {
    PLATFORM_OBJECT(ParticleSystem, Component)
public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float emissionRate = 10.0f;  // particles per second
    int maxParticles = 1000;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return isPlaying(); }
    // Stopped and without particles.
    bool isStopped() const { return !playing_ && !paused_ && ages_.empty(); }
    int particleCount() const { return static_cast<int>(ages_.size()); }
    // Seconds into the current pass.
    float time() const { return time_; }

    // Moves the system on by `seconds` of game time (what Update does with the frame's delta).
    void Simulate(float seconds);

    // Reflection entry points (designer wiring calls them without arguments).
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true); }
    void ClearAll() { Clear(true); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool HasEnabledSwitch() const override { return false; }

private:
    template <class Fn>
    void ForEach(bool withChildren, bool includeInactive, Fn fn);
    void PlaySelf();
    void StopSelf();
    void ClearSelf() { ages_.clear(); }

    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::vector<float> ages_;
};

}  // namespace platform
