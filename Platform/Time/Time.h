// Frame time of the current world. Values are set at step 1 of each frame and do not change within
// it. `SetTimeScale` takes effect from the next frame (the getter returns the new value at once) and
// survives scene loads. In the fixed-step clock (tests, the runner's default) real time advances by
// the unscaled step; with the wall clock it follows the machine's steady clock.
#pragma once

#include <cstdint>

namespace platform {

class Time {
public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
};

struct TimeState {
    double time = 0;
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double realtime = 0;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
};

}  // namespace platform
