// The display service: one world's quality and screen state (read through `QualitySettings` and
// `Screen`). It is created on first use and starts from the current device profile, so every world
// (every run of the app, every test) begins on the device's own values. Without a current world the
// static readers use a process-wide state built the same way.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Quality/Screen.h"

namespace platform {

struct DeviceProfile;

class DisplayService : public WorldService {
public:
    struct State {
        int qualityLevel = 0;
        float shadowDistance = 0;
        float lodBias = 1;
        int maximumLODLevel = 0;
        int globalTextureMipmapLimit = 0;
        int antiAliasing = 0;
        int vSyncCount = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        FullScreenMode fullScreenMode = FullScreenMode::FullScreenWindow;
        RefreshRate refreshRate;
    };

    static constexpr int kLevelCount = 3;

    explicit DisplayService(World& w);

    void ResetFromProfile(const DeviceProfile& profile);
    State& state() { return state_; }

    // The state of the current world, or the process-wide one when no world is current.
    static State& Current();
    // Called by `DeviceProfiles` when the profile changes: the current world's state (and the
    // process-wide one) start again from the new profile.
    static void ProfileChanged();
    // Sets the values of quality level `index` (already clamped) into `s`.
    static void ApplyLevel(State& s, int index);

private:
    State state_;
};

}  // namespace platform
