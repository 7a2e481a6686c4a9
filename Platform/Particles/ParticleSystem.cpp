/*
 * Runs a particle effect as bookkeeping: a clock for the current pass, a fractional emission debt
 * and one age per living particle. The public calls go through ForEach, which applies the matching
 * per-system step to this system and, if asked, its descendants. Update feeds the frame's delta to
 * Simulate, which ages, removes and then emits. paused_ is set only while playing_ is true, and
 * PlaySelf relies on that to resume by clearing one flag.
 */
#include "Platform/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/World.h"

namespace platform {

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, bool includeInactive, Fn fn) {
    if (!withChildren || !sceneObject()) {
        fn(this);
        return;
    }
    // Inactive systems are fetched too and filtered here, so this one is kept whatever its state;
    // PlaySelf makes its own activity check.
    for (ParticleSystem* p : sceneObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (p == this || includeInactive || p->sceneObject()->activeInHierarchy()) fn(p);
}

void ParticleSystem::PlaySelf() {
    if (!sceneObject() || !sceneObject()->activeInHierarchy()) return;
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_) return;
    playing_ = true;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::StopSelf() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, false, [](ParticleSystem* p) { p->PlaySelf(); });
}
void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, true, [](ParticleSystem* p) { p->StopSelf(); });
}
void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, true, [](ParticleSystem* p) { p->ClearSelf(); });
}
void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, true, [](ParticleSystem* p) {
        if (p->playing_) p->paused_ = true;
    });
}

void ParticleSystem::Simulate(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds) || paused_) return;
    const float life = std::max(0.0f, startLifetime);
    // Ageing runs even when stopped, so particles already out still expire; it precedes emission,
    // so new ones start at age 0.
    for (float& a : ages_) a += seconds;
    std::erase_if(ages_, [life](float a) { return a >= life; });
    if (!playing_) return;
    // Emission stops at the end of a non-looping pass.
    float emitting = seconds;
    time_ += seconds;
    const float d = std::max(0.0f, duration);
    if (time_ >= d) {
        if (loop && d > 0.0f) {
            time_ = std::fmod(time_, d);
        } else {
            // Takes off the part of the step past the end: at time 4.9 of 5, a step of 0.3 leaves
            // 0.1 s of emission. A duration of 0 ends here even when looping, which keeps fmod
            // from a zero divisor.
            emitting -= time_ - d;
            playing_ = false;
            time_ = 0.0f;
        }
    }
    // Whole particles due this step, counted in double: a float debt stops changing once it is
    // large, and a huge rate must cost no more than filling the system up to its maximum.
    if (!(emitting > 0.0f)) return;
    double debt =
        static_cast<double>(emitDebt_) + static_cast<double>(emitting) * std::max(0.0f, emissionRate);
    // Only the fraction is carried over: at 10 per second and 0.016 s steps the debt reaches 1.12
    // on the seventh step, giving one particle and leaving 0.12. Whole particles that find no room
    // are dropped, not saved up.
    const double whole = std::isfinite(debt) ? std::floor(debt) : 0.0;
    emitDebt_ = std::isfinite(debt) ? static_cast<float>(debt - whole) : 0.0f;
    // A maximum lowered below the living count leaves no room but removes nothing.
    const double room = std::max(0, std::max(0, maxParticles) - static_cast<int>(ages_.size()));
    ages_.insert(ages_.end(), static_cast<size_t>(std::isfinite(debt) ? std::min(whole, room) : room), 0.0f);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    StopSelf();
    ClearSelf();
}

void ParticleSystem::Update() {
    if (World* w = world()) Simulate(static_cast<float>(w->time().deltaTime));
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& b) {
    b.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Property("isPlaying", &ParticleSystem::isPlaying)
        .Property("particleCount", &ParticleSystem::particleCount)
        .Method("Play", &ParticleSystem::PlayAll)
        .Method("Stop", &ParticleSystem::StopAll)
        .Method("Clear", &ParticleSystem::ClearAll);
}

PLATFORM_REGISTER_TYPE(ParticleSystem, "platform.ParticleSystem")

}  // namespace platform
