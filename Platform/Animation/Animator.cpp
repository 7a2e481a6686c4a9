/*
 * Keeps the clocks of up to two playing states, `current_` and `next_`, and sends the animation
 * events those clocks pass. Play and the cross-fades turn a name into an index into `states` and
 * replace the playing states. Update hands scaled game time to Advance, which moves the clocks,
 * ends a finished transition and only then fires the collected events. `stateChanges_` ties the
 * two sides together: a state change made by a receiver raises it, and FireEvents stops when it
 * differs from the value it started with.
 */
#include "Platform/Animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"

namespace platform {

// The empty info has an empty name, which an empty `stateName` would match without the first test.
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
    ++stateChanges_;
    // A NaN or infinite start would stay in the clock for good, so it becomes 0. A start of 0.25
    // in a state of 2 seconds sets the clock to 0.5.
    const float t = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    current_ = Playing{s, t * states[static_cast<size_t>(s)].length};
}

void Animator::BeginTransition(int target, float seconds, float offsetSeconds) {
    ++stateChanges_;
    if (inTransition_) current_ = next_;
    inTransition_ = false;
    const Playing incoming{target, std::isfinite(offsetSeconds) ? offsetSeconds : 0.0f};
    // The negated comparison also catches NaN: such a duration, like zero or less, switches at
    // once, as does having no state to fade from.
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
    // The running transition is completed here already because `base` must be the length of the
    // state the new fade starts from: during a fade from A (1 s) to B (4 s), a duration of 0.25
    // towards C lasts 1 second.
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
    // `states` is public and can shrink after an index was stored; a stale index yields the empty
    // info.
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
    // A negative animator `speed` makes `seconds` negative and so halts the clock. A negative
    // speed on a single state does run that state's clock back, but CollectEvents then finds no
    // events.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    std::vector<PendingEvent> events;
    auto step = [&](Playing& p) {
        if (p.state < 0 || p.state >= static_cast<int>(states.size())) return;
        const float from = p.time;
        p.time += seconds * states[static_cast<size_t>(p.state)].speed;
        CollectEvents(p.state, from, p.time, events);
    };
    step(current_);
    if (inTransition_) {
        step(next_);
        transitionElapsed_ += seconds;
        if (transitionElapsed_ >= transitionDuration_) {
            // The incoming state has already been moved by the whole step, so time beyond the end
            // of the transition is not lost.
            current_ = next_;
            next_ = Playing{};
            inTransition_ = false;
        }
    }
    // Firing comes last because a receiver may call Play or destroy this animator; nothing here
    // touches members afterwards.
    if (!events.empty()) FireEvents(events);
}

void Animator::CollectEvents(int state, float from, float to, std::vector<PendingEvent>& out) const {
    if (!(to > from)) return;
    const AnimatorState& s = states[static_cast<size_t>(state)];
    const size_t first = out.size();
    const bool loops = s.loop && s.length > 0.0f;
    for (const AnimationEvent& e : s.events) {
        if (!std::isfinite(e.time) || e.functionName.empty()) continue;
        if (!loops) {
            if (from <= e.time && e.time < to) out.push_back({e.time, e.functionName});
            continue;
        }
        // First pass whose occurrence is not before `from`.
        double k = std::max(0.0, std::ceil((static_cast<double>(from) - e.time) / s.length));
        // For length 2, an event at 0.5 and a clock going from 3 to 5, k starts at ceil(2.5 / 2) =
        // 2: the event fires at 4.5, and the next pass at 6.5 ends the loop.
        for (int n = 0; n < kMaxEventsPerStep; ++n, k += 1.0) {
            const double at = e.time + k * s.length;
            if (at < from) continue;
            if (!(at < to)) break;
            out.push_back({static_cast<float>(at), e.functionName});
        }
    }
    // Passes are collected event by event: with length 1, events at 0.2 and 0.8 over two passes
    // arrive as 0.2, 1.2, 0.8, 1.8. The stable sort keeps clip order for equal times and leaves
    // the other state's entries alone.
    if (out.size() - first > 1)
        std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                         [](const PendingEvent& a, const PendingEvent& b) { return a.at < b.at; });
    // Cutting after the sort keeps the earliest events.
    if (out.size() - first > static_cast<size_t>(kMaxEventsPerStep))
        out.resize(first + static_cast<size_t>(kMaxEventsPerStep));
}

void Animator::FireEvents(const std::vector<PendingEvent>& events) {
    Ref<Animator> self(this);
    const uint32_t changes = stateChanges_;
    for (const PendingEvent& e : events) {
        // `self` is tested first because the other tests read members of an animator that the last
        // receiver may have destroyed.
        if (!self || isDestroying() || stateChanges_ != changes) return;
        SendEvent(e.function);
    }
}

void Animator::SendEvent(const std::string& function) {
    // The components are listed up front because an invoked method may add or remove some during
    // the loop.
    std::vector<Ref<Component>> receivers;
    for (Component* c : sceneObject()->components()) receivers.emplace_back(c);
    bool received = false;
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (!c || c->isDestroying()) continue;
        const MethodInfo* m = c->GetType()->FindMethod(function, size_t{0}, kInstance | kAnyAccess);
        if (!m) continue;
        // Set before the call, so a method that throws still counts as found; its error is logged
        // and the remaining components get their turn.
        received = true;
        try {
            m->invoke(c, {}, nullptr);
        } catch (const std::exception& ex) {
            Log::ErrorAt(c, "[Animator] {0}: animation event {1}.{2} failed: {3}", name(), c->GetType()->name,
                         function, std::string(ex.what()));
        } catch (...) {
            Log::ErrorAt(c, "[Animator] {0}: animation event {1}.{2} failed.", name(), c->GetType()->name,
                         function);
        }
    }
    if (!received)
        Log::WarningAt(this, "[Animator] {0}: no component has a method '{1}' for an animation event.",
                       name(), function);
}

void Animator::Awake() {
    // A state chosen by Play before waking is kept.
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

void AnimationEvent::Reflect(TypeBuilder<AnimationEvent>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName);
}

void AnimatorState::Reflect(TypeBuilder<AnimatorState>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("loop", &AnimatorState::loop)
        .Field("speed", &AnimatorState::speed)
        .Field("events", &AnimatorState::events);
}

// Play and CrossFade are exposed through wrappers that leave layer and offset at their defaults,
// so calls by name act on layer 0.
void Animator::Reflect(TypeBuilder<Animator>& b) {
    b.Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Property("currentState", &Animator::currentStateName)
        .Property("normalizedTime", &Animator::currentNormalizedTime)
        .Property("nextState", &Animator::nextStateName)
        .Property("isInTransition", &Animator::isInTransition)
        .Method("Play", &Animator::PlayState)
        .Method("CrossFade", &Animator::CrossFadeState);
}

PLATFORM_REGISTER_TYPE(AnimationEvent, "platform.AnimationEvent")
PLATFORM_REGISTER_TYPE(AnimatorState, "platform.AnimatorState")
PLATFORM_REGISTER_TYPE(Animator, "platform.Animator")

}  // namespace platform
