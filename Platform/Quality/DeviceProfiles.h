// Device profiles: what the headless engine reports as the device it runs on (platform, operating
// system, model, memory, screen). The runner picks one with `--device MODEL` through `Select`;
// without it the "Desktop" profile is in force. Models match exactly (case-sensitive).
//
// The profile is process-wide; each world starts its quality and screen state from it (the display
// service, Quality/DisplayService.h). Selecting a profile while a world runs resets that world's
// quality and screen state to the new profile, as a fresh start on that device would.
//
// Table (model: platform, memory MB, screen, refresh Hz, default quality level):
//   "Desktop"           LinuxPlayer   16384  1920 x 1080   60  2
//   "GenericAndroid6GB" Android        6144  2400 x 1080   90  1
//   "GenericAndroid4GB" Android        4096  1600 x  720   60  0
//   "iPhone14,5"        IPhonePlayer   4096  2532 x 1170   60  1
//   "iPhone15,2"        IPhonePlayer   6144  2556 x 1179  120  2
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/App/RuntimePlatform.h"
#include "Platform/Quality/Screen.h"

namespace platform {

struct DeviceProfile {
    std::string model;  // SystemInfo::deviceModel, and the key `Select` matches
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string operatingSystem;  // SystemInfo::operatingSystem
    int systemMemoryMB = 16384;
    int screenWidth = 1920;
    int screenHeight = 1080;
    RefreshRate refreshRate;
    FullScreenMode fullScreenMode = FullScreenMode::FullScreenWindow;
    int defaultQualityLevel = 2;
};

class DeviceProfiles {
public:
    static constexpr const char* kDefaultModel = "Desktop";

    static const std::vector<DeviceProfile>& All();
    // The table entry for a model, or null.
    static const DeviceProfile* Find(std::string_view model);
    // Makes the table entry for `model` current. An unknown model logs a warning, keeps the
    // current profile and returns false.
    static bool Select(std::string_view model);
    // Makes any profile current (devices outside the table, in tests).
    static void Use(DeviceProfile profile);
    static const DeviceProfile& Current();
};

}  // namespace platform
