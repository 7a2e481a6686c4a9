#include "Platform/Animation/Animator.h"

#include <cmath>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"

namespace platform {

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    return !name.empty() && stateName == name;
}

int Animator::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    return layer == 0 && FindState(stateName) >= 0;
}

bool Animator::CheckLayer(int layer, std::string_view what) const {
    if (layer == 0) return true;
    Log::WarningAt(this, "[Animator] {0}: {1} on layer {2}, which does not exist.", name(), what, layer);
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!CheckLayer(layer, "Play")) return;
    int s = FindState(stateName);
    if (s < 0) {
        Log::WarningAt(this, "[Animator] {0}: no state named '{1}'.", name(), stateName);
        return;
    }
    inTransition_ = false;
    next_ = Playing{};
    const float t = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    current_ = Playing{s, t * states[static_cast<size_t>(s)].length};
}

void Animator::BeginTransition(int target, float seconds, float offsetSeconds) {
    if (inTransition_) current_ = next_;
    inTransition_ = false;
    const Playing incoming{target, std::isfinite(offsetSeconds) ? offsetSeconds : 0.0f};
    if (current_.state < 0 || !(seconds > 0.0f)) {
        current_ = incoming;
        next_ = Playing{};
        return;
    }
    next_ = incoming;
    inTransition_ = true;
    transitionDuration_ = seconds;
    transitionElapsed_ = 0.0f;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    if (!CheckLayer(layer, "CrossFade")) return;
    int s = FindState(stateName);
    if (s < 0) {
        Log::WarningAt(this, "[Animator] {0}: no state named '{1}'.", name(), stateName);
        return;
    }
    if (inTransition_) {
        current_ = next_;
        inTransition_ = false;
    }
    const float base = current_.state >= 0 ? states[static_cast<size_t>(current_.state)].length
                                           : states[static_cast<size_t>(s)].length;
    BeginTransition(s, normalizedTransitionDuration * base,
                    normalizedTimeOffset * states[static_cast<size_t>(s)].length);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float transitionSeconds, int layer,
                                    float fixedTimeOffset) {
    if (!CheckLayer(layer, "CrossFadeInFixedTime")) return;
    int s = FindState(stateName);
    if (s < 0) {
        Log::WarningAt(this, "[Animator] {0}: no state named '{1}'.", name(), stateName);
        return;
    }
    BeginTransition(s, transitionSeconds, fixedTimeOffset);
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
    AnimatorStateInfo info;
    if (p.state < 0 || p.state >= static_cast<int>(states.size())) return info;
    const AnimatorState& s = states[static_cast<size_t>(p.state)];
    info.name = s.name;
    info.length = s.length;
    info.normalizedTime = s.length > 0.0f ? p.time / s.length : 0.0f;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return Info(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetNextAnimatorStateInfo")) return {};
    return inTransition_ ? Info(next_) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return layer == 0 && inTransition_;
}

void Animator::Advance(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    auto step = [&](Playing& p) {
        if (p.state >= 0 && p.state < static_cast<int>(states.size()))
            p.time += seconds * states[static_cast<size_t>(p.state)].speed;
    };
    step(current_);
    if (!inTransition_) return;
    step(next_);
    transitionElapsed_ += seconds;
    if (transitionElapsed_ >= transitionDuration_) {
        current_ = next_;
        next_ = Playing{};
        inTransition_ = false;
    }
}

void Animator::Awake() {
    if (current_.state >= 0 || states.empty()) return;
    int s = defaultState.empty() ? 0 : FindState(defaultState);
    if (s < 0) {
        Log::WarningAt(this, "[Animator] {0}: no state named '{1}'.", name(), defaultState);
        s = 0;
    }
    current_ = Playing{s, 0.0f};
}

void Animator::Update() {
    if (World* w = world()) Advance(static_cast<float>(w->time().deltaTime) * speed);
}

void AnimatorState::Reflect(TypeBuilder<AnimatorState>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("loop", &AnimatorState::loop)
        .Field("speed", &AnimatorState::speed);
}

void Animator::Reflect(TypeBuilder<Animator>& b) {
    b.Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Method("Play", &Animator::PlayState)
        .Method("CrossFade", &Animator::CrossFadeState);
}

PLATFORM_REGISTER_TYPE(AnimatorState, "platform.AnimatorState")
PLATFORM_REGISTER_TYPE(Animator, "platform.Animator")

}  // namespace platform
