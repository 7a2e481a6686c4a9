/*
 * Answers each call from the `TimeState` of whichever world is current at that moment; the float
 * getters narrow its doubles, the `AsDouble` ones return them unrounded.
 */
#include "Platform/Time/Time.h"

#include "Platform/Core/World.h"

namespace platform {
namespace {
const TimeState& State() {
    // Read when there is no current world: every time and the frame count are 0, the scale is 1.
    static const TimeState none;
    World* w = World::Current();
    return w ? w->time() : none;
}
}  // namespace

float Time::time() {
    return static_cast<float>(State().time);
}
double Time::timeAsDouble() {
    return State().time;
}
float Time::deltaTime() {
    return static_cast<float>(State().deltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return State().unscaledTime;
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(State().unscaledDeltaTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(State().realtime);
}
double Time::realtimeSinceStartupAsDouble() {
    return State().realtime;
}
float Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Without a current world the new scale is dropped, not kept for a later one.
    if (World* w = World::Current()) w->SetTimeScale(scale);
}
int Time::frameCount() {
    return static_cast<int>(State().frameCount);
}

}  // namespace platform
