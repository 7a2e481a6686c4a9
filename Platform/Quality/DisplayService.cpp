/*
 * Turns the current device profile into screen and quality state, held by each world's service or,
 * with no world, by a process-wide fallback. Current picks between the two, and ProfileChanged
 * rebuilds both from the new profile, discarding changes made to them. FromProfile does the
 * conversion for all of these and leaves the quality values to ApplyLevel.
 */
#include "Platform/Quality/DisplayService.h"

#include "Platform/Quality/DeviceProfiles.h"

namespace platform {

namespace {

struct LevelValues {
    float shadowDistance;
    float lodBias;
    int maximumLODLevel;
    int globalTextureMipmapLimit;
    int antiAliasing;
    int vSyncCount;
};

// The row index is the quality level, and the columns follow the field order of LevelValues.
constexpr LevelValues kLevels[] = {
    {20.0f, 0.4f, 0, 1, 0, 0},  // Low
    {40.0f, 0.7f, 0, 0, 0, 0},  // Medium
    {70.0f, 1.0f, 0, 0, 2, 0},  // High
};
static_assert(sizeof kLevels / sizeof kLevels[0] == DisplayService::kLevelCount);
constexpr int kLevelCount = DisplayService::kLevelCount;

DisplayService::State FromProfile(const DeviceProfile& p) {
    DisplayService::State s;
    s.screenWidth = p.screenWidth;
    s.screenHeight = p.screenHeight;
    s.fullScreenMode = p.fullScreenMode;
    s.refreshRate = p.refreshRate;
    // Limits the level to the table's rows: -1 becomes 0, and with three levels 5 becomes 2.
    int level = p.defaultQualityLevel < 0
                    ? 0
                    : (p.defaultQualityLevel >= kLevelCount ? kLevelCount - 1 : p.defaultQualityLevel);
    DisplayService::ApplyLevel(s, level);
    return s;
}

DisplayService::State& Fallback() {
    static DisplayService::State fallback = FromProfile(DeviceProfiles::Current());
    return fallback;
}

}  // namespace

DisplayService::DisplayService(World& w) : WorldService(w), state_(FromProfile(DeviceProfiles::Current())) {}

void DisplayService::ResetFromProfile(const DeviceProfile& profile) {
    state_ = FromProfile(profile);
}

DisplayService::State& DisplayService::Current() {
    if (World* w = World::Current()) return w->Service<DisplayService>().state();
    return Fallback();
}

void DisplayService::ProfileChanged() {
    // The fallback is refreshed even while a world runs, so it is up to date once there is none.
    Fallback() = FromProfile(DeviceProfiles::Current());
    if (World* w = World::Current())
        if (DisplayService* d = w->TryService<DisplayService>())
            d->ResetFromProfile(DeviceProfiles::Current());
}

// `index` goes into the table unchecked and must be from 0 to kLevelCount - 1. The screen fields
// of `s` are left alone.
void DisplayService::ApplyLevel(State& s, int index) {
    const LevelValues& v = kLevels[index];
    s.qualityLevel = index;
    s.shadowDistance = v.shadowDistance;
    s.lodBias = v.lodBias;
    s.maximumLODLevel = v.maximumLODLevel;
    s.globalTextureMipmapLimit = v.globalTextureMipmapLimit;
    s.antiAliasing = v.antiAliasing;
    s.vSyncCount = v.vSyncCount;
}

}  // namespace platform
