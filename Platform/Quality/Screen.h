// `Screen`: the size and mode of the app's screen, as the current world sees it. Every world starts
// from the device profile (Quality/DeviceProfiles.h); `SetResolution` changes the values at once
// (headless: nothing is drawn, the new size is what later reads return).
#pragma once

#include <cstdint>

namespace platform {

enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, MaximizedWindow, Windowed };

struct RefreshRate {
    uint32_t numerator = 60;
    uint32_t denominator = 1;
    double value() const { return denominator ? static_cast<double>(numerator) / denominator : 0.0; }
    friend bool operator==(const RefreshRate&, const RefreshRate&) = default;
};

struct Resolution {
    int width = 0;
    int height = 0;
    RefreshRate refreshRateRatio;
};

class Screen {
public:
    static int width();
    static int height();
    static FullScreenMode fullScreenMode();
    // True in every mode but Windowed.
    static bool fullScreen();
    // The current size with its refresh rate.
    static Resolution currentResolution();

    // Sizes of 0 or less are refused with an error and change nothing. Without a refresh rate the
    // current one is kept; a rate with numerator 0 also keeps it.
    static void SetResolution(int width, int height, FullScreenMode mode);
    static void SetResolution(int width, int height, FullScreenMode mode, RefreshRate refreshRate);
};

}  // namespace platform
