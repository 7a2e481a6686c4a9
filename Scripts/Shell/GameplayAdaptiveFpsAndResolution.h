// Keeps the game playable on weak devices. When enabled it sets the target frame rate from the
// player's frame-rate level ("SETTINGS_FPS_LEVEL_01"), then measures the frame rate over windows of
// `checkInterval` seconds of real time (so it goes on while the game is paused). While the measured
// rate stays below `downscaleTriggerRatio` of the target it lowers the render resolution in steps of
// `downscaleStep` relative to the player's resolution, down to 1 - `maxTotalDownscale`, and with each
// step lowers shadow distance, texture resolution and level of detail and switches anti-aliasing off.
// It steps back up when allowed and the rate stays comfortable. It never writes the player's
// settings.
//
// The target compared with is the one in force when a window is evaluated: the engine's target
// frame rate (60 when the engine has none), so a rate the player picks in the settings panel while
// this runs counts at once. Steps scale the resolution the player had when this was enabled.
//
// When disabled it reverts: the player's resolution comes back only while the screen still shows
// the size this component set last (a size chosen in the settings panel meanwhile is kept), then
// the quality values taken at the first enable and the vertical-sync count found at this enable.
#pragma once

#include "Platform/Core/World.h"

class GameplayAdaptiveFpsAndResolution : public platform::Behaviour {
    PLATFORM_OBJECT(GameplayAdaptiveFpsAndResolution, platform::Behaviour)
public:
    bool enableAdaptive = true;
    bool applySelectedFpsOnStart = true;
    float checkInterval = 1.0f;
    float sustainBelowSeconds = 2.0f;
    float downscaleTriggerRatio = 0.92f;
    float downscaleStep = 0.1f;
    float maxTotalDownscale = 0.4f;
    float downscaleCooldownSeconds = 2.0f;
    bool allowUpscaleBack = false;
    float upscaleTriggerRatio = 1.08f;
    float sustainAboveSeconds = 6.0f;
    float upscaleCooldownSeconds = 4.0f;
    bool applyExtraAdjustmentsWhenStruggling = true;
    float shadowDistanceMultiplierPerStep = 0.9f;
    int textureMipLimitIncreasePerStep = 1;
    bool disableAntiAliasingWhenStruggling = true;
    int maximumLodIncreasePerStep = 1;
    float lodBiasMultiplierPerStep = 0.92f;

    // Read-only views of the state.
    float currentScale() const { return _currentScale; }
    int targetFps() const { return _targetFps; }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    static constexpr const char* PREF_FPS_LEVEL = "SETTINGS_FPS_LEVEL_01";

    void ApplySelectedTargetFps();
    void Evaluate(float avgFps, float now);
    void TryDownscaleOneStep(float now);
    void TryUpscaleOneStep(float now);
    void ApplyResolutionScaleRelativeToUserSelected(float scale01);
    void SetScreenSize(int w, int h);
    int GetDownscaleStepsFromScale(float scale) const;
    void CaptureOriginalQualityIfNeeded();
    void ApplyExtraAdjustmentsForStep(int step);
    void RestoreQualityOriginals();
    void RevertAll();

    int _targetFps = 60;
    int _userSelectedW = 0;
    int _userSelectedH = 0;
    float _currentScale = 1.0f;
    float _minScale = 0.6f;
    float _maxScale = 1.0f;
    float _timeBelow = 0.0f;
    float _timeAbove = 0.0f;
    float _nextAllowedDownscaleTime = 0.0f;
    float _nextAllowedUpscaleTime = 0.0f;
    float _accum = 0.0f;
    int _frames = 0;
    float _lastCheckTime = 0.0f;
    int _origVSync = 0;  // the count in force while this runs (restored when stepping back to 1)
    int _origAA = 0;
    float _origShadowDistance = 0.0f;
    int _origTextureMipLimit = 0;
    int _origMaxLodLevel = 0;
    float _origLodBias = 1.0f;
    bool _capturedOriginals = false;
    int _vSyncAtEnable = 0;  // the count found when enabled, restored at the revert
    // The size this component set last since it was enabled (0 x 0: none).
    int _appliedW = 0;
    int _appliedH = 0;
};
