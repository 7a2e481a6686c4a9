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
//
// Animation events: a state's clip may carry `events`, each a method name at a time in seconds
// from the clip's start. When the clock of the playing state (and, during a cross-fade, of the
// incoming state) moves from a to b, every event whose time t lies in [a, b) fires, in time order:
// once per pass for a looping state (t, t + length, ...), only the first pass otherwise. Firing
// calls the parameterless method of that name on every component of the animator's object, in
// component order, disabled ones included; a name no component has logs a warning. An event that
// changes the state (Play, CrossFade) or destroys the animator ends the firing of that step. At
// most `kMaxEventsPerStep` events fire per state and step, whatever the clip data says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"

namespace platform {

struct AnimationEvent {
    AnimationEvent() = default;
    AnimationEvent(float at, std::string function) : time(at), functionName(std::move(function)) {}

    float time = 0.0f;  // seconds from the clip's start
    std::string functionName;

    PLATFORM_RECORD(AnimationEvent)
};

struct AnimatorState {
    AnimatorState() = default;
    AnimatorState(std::string stateName, float stateLength = 1.0f, bool stateLoops = true,
                  float stateSpeed = 1.0f, std::vector<AnimationEvent> stateEvents = {})
        : name(std::move(stateName)),
          length(stateLength),
          loop(stateLoops),
          speed(stateSpeed),
          events(std::move(stateEvents)) {}

    std::string name;
    float length = 1.0f;  // seconds
    bool loop = true;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;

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
    static constexpr int kMaxEventsPerStep = 64;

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

    // The current state's name and normalized time, the next state's name during a cross-fade
    // (empty otherwise): layer 0, for scripts and tools that read them by name.
    std::string currentStateName() const { return GetCurrentAnimatorStateInfo(0).name; }
    float currentNormalizedTime() const { return GetCurrentAnimatorStateInfo(0).normalizedTime; }
    std::string nextStateName() const { return GetNextAnimatorStateInfo(0).name; }
    bool isInTransition() const { return IsInTransition(0); }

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
    struct PendingEvent {
        float at;  // state time at which it fires
        std::string function;
    };
    // The events of state `state` passed while its clock went from `from` to `to`.
    void CollectEvents(int state, float from, float to, std::vector<PendingEvent>& out) const;
    void FireEvents(const std::vector<PendingEvent>& events);
    void SendEvent(const std::string& function);

    Playing current_;
    Playing next_;
    bool inTransition_ = false;
    float transitionDuration_ = 0.0f;
    float transitionElapsed_ = 0.0f;
    // Counts state changes made by Play and the cross-fades, so that event firing sees them.
    uint32_t stateChanges_ = 0;
};

}  // namespace platform
