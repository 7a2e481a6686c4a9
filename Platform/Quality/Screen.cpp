/*
 * Reads and writes the screen fields of the state that DisplayService::Current() returns; both
 * SetResolution overloads end in the four-argument one, which checks the sizes before it touches a
 * field.
 */
#include "Platform/Quality/Screen.h"

#include "Platform/Core/Log.h"
#include "Platform/Quality/DisplayService.h"

namespace platform {

int Screen::width() {
    return DisplayService::Current().screenWidth;
}
int Screen::height() {
    return DisplayService::Current().screenHeight;
}
FullScreenMode Screen::fullScreenMode() {
    return DisplayService::Current().fullScreenMode;
}
bool Screen::fullScreen() {
    return fullScreenMode() != FullScreenMode::Windowed;
}

Resolution Screen::currentResolution() {
    const DisplayService::State& s = DisplayService::Current();
    return Resolution{s.screenWidth, s.screenHeight, s.refreshRate};
}

void Screen::SetResolution(int width, int height, FullScreenMode mode) {
    // The numerator 0 stands for "no rate given" and makes the other overload keep the stored one.
    SetResolution(width, height, mode, RefreshRate{0, 1});
}

void Screen::SetResolution(int width, int height, FullScreenMode mode, RefreshRate refreshRate) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen resolution {0}x{1} refused: sizes must be positive", width, height);
        return;
    }
    DisplayService::State& s = DisplayService::Current();
    s.screenWidth = width;
    s.screenHeight = height;
    s.fullScreenMode = mode;
    // Both parts must be non-zero: 0/1 and 60/0 each leave a stored 60/1 as it was.
    if (refreshRate.numerator != 0 && refreshRate.denominator != 0) s.refreshRate = refreshRate;
}

}  // namespace platform
