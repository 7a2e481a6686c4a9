// `Animator`: plays named states (clips) on one layer and cross-fades between them. Headless: no
// bone is posed; the state machine's clock, lengths and transitions behave as they would.
//
// States come from data: `states`, a list of {name, length (seconds), loop, speed}. The animator
// enters `defaultState` (the first state when empty) when it wakes. Time advances in its Update,
// by game delta x `speed` x the state's speed, so it stops at time scale 0 and while the animator
// is disabled or its object inactive; disabling keeps the state and its time.
//
// `Play(state)` jumps to a state (at `normalizedTime` x its length). `CrossFade(state, d)` begins a
// transition that lasts d x the length of the state playing now (d x the new state's length when
// none plays): during it the current state info still names the old state and the next state info
// the new one; both advance; when it ends the new state is current. A cross-fade started during a
// transition first completes the running one. `CrossFadeInFixedTime` takes the duration in seconds.
// An unknown state or a layer other than 0 logs a warning and changes nothing.
//
// `normalizedTime` is time / length (it keeps growing past 1: its whole part counts the passes);
// 0 for a state of length 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"

namespace platform {

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = true;
    float speed = 1.0f;

    PLATFORM_RECORD(AnimatorState)
};

struct AnimatorStateInfo {
    std::string name;
    float length = 0.0f;
    float normalizedTime = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    // Whether this is the state of that name (never for the empty info).
    bool IsName(std::string_view stateName) const;
};

class Animator : public Behaviour {
    PLATFORM_OBJECT(Animator, Behaviour)
public:
    std::vector<AnimatorState> states;
    std::string defaultState;
    float speed = 1.0f;

    int layerCount() const { return 1; }
    bool HasState(int layer, std::string_view stateName) const;
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = 0,
                   float normalizedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(std::string_view stateName, float transitionSeconds, int layer = 0,
                              float fixedTimeOffset = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Moves the clock on by `seconds` of state time (what Update does with the frame's delta).
    void Advance(float seconds);

    // Reflection entry points (designer wiring passes strings).
    void PlayState(std::string stateName) { Play(stateName); }
    void CrossFadeState(std::string stateName, float normalizedTransitionDuration) {
        CrossFade(stateName, normalizedTransitionDuration);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    struct Playing {
        int state = -1;
        float time = 0.0f;  // seconds into the state
    };
    int FindState(std::string_view stateName) const;
    bool CheckLayer(int layer, std::string_view what) const;
    AnimatorStateInfo Info(const Playing& p) const;
    void BeginTransition(int target, float seconds, float offsetSeconds);

    Playing current_;
    Playing next_;
    bool inTransition_ = false;
    float transitionDuration_ = 0.0f;
    float transitionElapsed_ = 0.0f;
};

}  // namespace platform
