/*
 * Runs one coroutine per enabled component that keeps choosing and starting animation states.
 * `OnEnable` starts `PlayLoop` and `StopAnimations` ends it, both through the `routine` handle, so
 * at most one loop runs at a time. The loop and outside callers share `PlayRandomNow`, and with it
 * `lastIndex`, so a manual play also counts as the last pick for the loop.
 */
#include "Scripts/Presentation/RandomNPCAnimationPlayer.h"

#include <algorithm>

#include "Platform/Random/Random.h"

using namespace platform;

namespace {
constexpr float kStartStagger = 1.2f;
constexpr int kMaxDraws = 10;
}  // namespace

void RandomNPCAnimationPlayer::OnEnable() {
    if (routine) StopRoutine(routine);
    routine = StartRoutine(PlayLoop());
}

void RandomNPCAnimationPlayer::OnDisable() {
    StopAnimations();
}

// Ends only the loop: a state that has already been started plays on, and the loop comes back at
// the next enable.
void RandomNPCAnimationPlayer::StopAnimations() {
    if (routine) StopRoutine(routine);
    routine = {};
}

bool RandomNPCAnimationPlayer::IsValid() const {
    return animator && !animationStates.empty();
}

void RandomNPCAnimationPlayer::PlayRandomNow() {
    if (!IsValid()) return;
    int index = GetRandomIndex();
    animator->CrossFade(animationStates[static_cast<size_t>(index)], crossFade, layer);
}

Routine RandomNPCAnimationPlayer::PlayLoop() {
    if (!IsValid()) co_return;
    co_await WaitSeconds(Random::Range(0.0f, kStartStagger));
    while (enabled()) {
        co_await WaitSeconds(Random::Range(playInterval.x, playInterval.y));
        // Checked again because the animator or the state list may have changed during the wait.
        if (!IsValid()) co_return;
        PlayRandomNow();
        if (waitForAnimationToFinish) {
            // The cross-fade needs a frame to take hold before the animator's state is read.
            co_await NextFrame();
            if (!animator) co_return;
            float length = animator->GetCurrentAnimatorStateInfo(layer).length;
            // A state of 2 s gives a wait of 1.8 s; a length of 0 still gives 0.09 s. The next
            // interval is waited on top of this.
            co_await WaitSeconds(0.9f * std::max(length, 0.1f));
        }
    }
}

// Needs at least one state, which `PlayRandomNow` makes sure of through `IsValid`. A single state
// returns early and leaves `lastIndex` as it was.
int RandomNPCAnimationPlayer::GetRandomIndex() {
    int count = static_cast<int>(animationStates.size());
    if (count == 1) return 0;
    int pick = Random::Range(0, count);
    // The cap keeps an unlucky run from looping on, so a repeat stays possible: with two states,
    // ten equal draws have a chance of 1 in 1024.
    for (int draws = 1; avoidRepeatingLast && pick == lastIndex && draws < kMaxDraws; ++draws)
        pick = Random::Range(0, count);
    lastIndex = pick;
    return pick;
}

void RandomNPCAnimationPlayer::Reflect(TypeBuilder<RandomNPCAnimationPlayer>& b) {
    b.Field("animator", &RandomNPCAnimationPlayer::animator)
        .Field("animationStates", &RandomNPCAnimationPlayer::animationStates)
        .Field("playInterval", &RandomNPCAnimationPlayer::playInterval)
        .Field("waitForAnimationToFinish", &RandomNPCAnimationPlayer::waitForAnimationToFinish)
        .Field("avoidRepeatingLast", &RandomNPCAnimationPlayer::avoidRepeatingLast)
        .Field("layer", &RandomNPCAnimationPlayer::layer)
        .Field("crossFade", &RandomNPCAnimationPlayer::crossFade)
        .PrivateField("lastIndex", &RandomNPCAnimationPlayer::lastIndex)
        .PrivateField("routine", &RandomNPCAnimationPlayer::routine)
        .Method("PlayRandomNow", &RandomNPCAnimationPlayer::PlayRandomNow)
        .Method("StopAnimations", &RandomNPCAnimationPlayer::StopAnimations)
        .Property("IsValid", &RandomNPCAnimationPlayer::IsValid);
}

PLATFORM_REGISTER_TYPE(RandomNPCAnimationPlayer, "RandomNPCAnimationPlayer")
