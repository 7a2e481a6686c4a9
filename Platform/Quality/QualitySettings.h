// `QualitySettings`: the engine's quality level and the rendering values it sets, for the current
// world. Three levels, "Low", "Medium" and "High" (indices 0, 1, 2); each world starts at its device
// profile's default level. `SetQualityLevel` clamps the index to the valid range and sets every
// value of that level; the single setters change one value until the next level change. Headless,
// the values are only stored and read back.
//
// Level values (shadow distance, LOD bias, maximum LOD level, texture mipmap limit, anti-aliasing
// samples, vertical-sync count):
//   Low     20   0.4  0  1  0  0
//   Medium  40   0.7  0  0  0  0
//   High    70   1.0  0  0  2  0
#pragma once

#include <string>
#include <vector>

namespace platform {

class QualitySettings {
public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // `applyExpensiveChanges` is accepted for callers' sake; headless there is nothing expensive.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

    static float shadowDistance();
    static void SetShadowDistance(float v);
    static float lodBias();
    static void SetLodBias(float v);
    static int maximumLODLevel();
    static void SetMaximumLODLevel(int v);
    static int globalTextureMipmapLimit();
    static void SetGlobalTextureMipmapLimit(int v);
    // Samples per pixel (0 = off).
    static int antiAliasing();
    static void SetAntiAliasing(int v);
    // Frames per vertical blank to wait (0 = no sync, the target frame rate then applies).
    static int vSyncCount();
    static void SetVSyncCount(int v);
};

}  // namespace platform
