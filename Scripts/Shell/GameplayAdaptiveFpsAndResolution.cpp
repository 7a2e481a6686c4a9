/*
 * Trades render resolution and quality settings for frame rate. Enabling records a baseline,
 * `Update` collects frames into a window, and each finished window hands its average to
 * `Evaluate`, which feeds one of two sustain timers and may move the scale by one step. Every step
 * is computed from the recorded baseline, not from the settings in force, so going down and up
 * again does not drift. The baseline therefore has to be captured before anything is changed, and
 * disabling writes it back.
 */
#include "Scripts/Shell/GameplayAdaptiveFpsAndResolution.h"

#include <cmath>

#include "Platform/App/Application.h"
#include "Platform/Core/Maths.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Quality/QualitySettings.h"
#include "Platform/Quality/Screen.h"
#include "Platform/Time/Time.h"

using namespace platform;

void GameplayAdaptiveFpsAndResolution::OnEnable() {
    if (!enableAdaptive) return;
    // Read first, because `ApplySelectedTargetFps` and the end of this method set the count to 0.
    // `RevertAll` needs the count from before that.
    _vSyncAtEnable = QualitySettings::vSyncCount();
    CaptureOriginalQualityIfNeeded();
    // A reported size below 320 or 240 is raised to these minimums, so scaling never starts from a
    // zero size.
    _userSelectedW = std::max(320, Screen::width());
    _userSelectedH = std::max(240, Screen::height());
    _appliedW = _appliedH = 0;
    // Timers, window and scale start afresh, but the two cooldown deadlines are kept, so a
    // cooldown begun before a disable still holds after the next enable.
    _timeAbove = 0.0f;
    _accum = 0.0f;
    _frames = 0;
    _currentScale = 1.0f;
    _maxScale = 1.0f;
    _timeBelow = 0.0f;
    // The default `maxTotalDownscale` of 0.4 gives a floor of 0.6. A setting of 1.5 counts as 1
    // and gives a floor of 0, where only the pixel minimums still limit the size.
    _minScale = Clamp01(1.0f - Clamp01(maxTotalDownscale));
    _lastCheckTime = Time::realtimeSinceStartup();
    if (applySelectedFpsOnStart) ApplySelectedTargetFps();
    // Taken a second time on purpose: when the selected rate was applied above, the count is
    // already 0 here, so stepping back to full scale writes 0 again. `_vSyncAtEnable` keeps the
    // count for the revert.
    _origVSync = QualitySettings::vSyncCount();
    QualitySettings::SetVSyncCount(0);
}

void GameplayAdaptiveFpsAndResolution::ApplySelectedTargetFps() {
    // A missing preference means level 1, hence 60. A stored 9 is clamped to 3 and gives 120, so
    // the table index stays in range.
    const int level = Clamp(Preferences::GetInt(PREF_FPS_LEVEL, 1), 0, 3);
    static constexpr int kFps[] = {30, 60, 90, 120};
    _targetFps = kFps[level];
    QualitySettings::SetVSyncCount(0);
    Application::SetTargetFrameRate(_targetFps);
}

void GameplayAdaptiveFpsAndResolution::Update() {
    if (!enableAdaptive) return;
    _accum += Time::unscaledDeltaTime();
    _frames += 1;
    const float now = Time::realtimeSinceStartup();
    // The window closes on the first frame at or past the interval, so it can last longer than
    // `checkInterval`.
    if (now - _lastCheckTime < checkInterval) return;
    // 50 frames in 1.0 s give 50. An empty time sum would divide by zero; 999 is used instead and
    // reads as a very fast window.
    const float avgFps = _accum > 0.0f ? static_cast<float>(_frames) / _accum : 999.0f;
    _accum = 0.0f;
    _frames = 0;
    _lastCheckTime = now;
    Evaluate(avgFps, now);
}

void GameplayAdaptiveFpsAndResolution::Evaluate(float avgFps, float now) {
    // Compare with the rate in force now: the settings panel may have changed it since enable.
    if (const int engineTarget = Application::targetFrameRate(); engineTarget > 0) _targetFps = engineTarget;
    if (_targetFps <= 0) return;
    const float ratio = avgFps / static_cast<float>(_targetFps);
    // With a target of 60 and the default ratio 0.92, a window is slow below 55.2 frames per
    // second. Each slow window adds exactly `checkInterval`, whatever its real length, so with the
    // defaults two in a row reach the 2 seconds needed for a step.
    if (ratio < downscaleTriggerRatio) {
        _timeAbove = 0.0f;
        _timeBelow += checkInterval;
        // While the cooldown blocks a step the timer keeps growing, so the step comes with the
        // first slow window after the deadline. At the floor the attempt changes nothing, yet the
        // timer still restarts.
        if (_timeBelow >= sustainBelowSeconds && now >= _nextAllowedDownscaleTime) {
            TryDownscaleOneStep(now);
            _timeBelow = 0.0f;
        }
        return;
    }
    // One window that is not slow breaks the run. A window between the two trigger ratios clears
    // both timers, so neither direction makes progress.
    _timeBelow = 0.0f;
    if (allowUpscaleBack && ratio > upscaleTriggerRatio) {
        _timeAbove += checkInterval;
        if (_timeAbove >= sustainAboveSeconds && now >= _nextAllowedUpscaleTime) {
            TryUpscaleOneStep(now);
            _timeAbove = 0.0f;
        }
    } else {
        _timeAbove = 0.0f;
    }
}

void GameplayAdaptiveFpsAndResolution::TryDownscaleOneStep(float now) {
    // With the defaults the scale goes 1.0, 0.9, 0.8, 0.7, 0.6; the next attempt is held at 0.6
    // and returns. The small tolerance below absorbs floating-point error.
    const float s = std::max(_minScale, _currentScale - downscaleStep);
    if (s >= _currentScale - 0.0001f) return;  // at the floor: the cooldown does not restart
    _currentScale = s;
    ApplyResolutionScaleRelativeToUserSelected(s);
    if (applyExtraAdjustmentsWhenStruggling) ApplyExtraAdjustmentsForStep(GetDownscaleStepsFromScale(s));
    _nextAllowedDownscaleTime = now + downscaleCooldownSeconds;
}

void GameplayAdaptiveFpsAndResolution::TryUpscaleOneStep(float now) {
    // Climbs by `downscaleStep` too, and stops at 1. A refused step leaves the cooldown alone.
    const float s = std::min(_maxScale, _currentScale + downscaleStep);
    if (s <= _currentScale + 0.0001f) return;
    _currentScale = s;
    ApplyResolutionScaleRelativeToUserSelected(s);
    if (applyExtraAdjustmentsWhenStruggling) {
        // Back at scale 1 the count is 0 and the captured quality returns in full. At 0.9 it is 1,
        // so the settings are recomputed for a single step, which undoes part of the reduction.
        const int k = GetDownscaleStepsFromScale(s);
        if (k <= 0)
            RestoreQualityOriginals();
        else
            ApplyExtraAdjustmentsForStep(k);
    }
    _nextAllowedUpscaleTime = now + upscaleCooldownSeconds;
}

void GameplayAdaptiveFpsAndResolution::ApplyResolutionScaleRelativeToUserSelected(float scale01) {
    // 1920 x 1080 at scale 0.9 becomes 1728 x 972. Each side is held at its own minimum.
    const int w = std::max(640, RoundToInt(static_cast<float>(_userSelectedW) * scale01));
    const int h = std::max(360, RoundToInt(static_cast<float>(_userSelectedH) * scale01));
    SetScreenSize(w, h);
    _appliedW = w;
    _appliedH = h;
}

void GameplayAdaptiveFpsAndResolution::SetScreenSize(int w, int h) {
    Screen::SetResolution(w, h, Screen::fullScreenMode(), Screen::currentResolution().refreshRateRatio);
}

int GameplayAdaptiveFpsAndResolution::GetDownscaleStepsFromScale(float scale) const {
    // Scale 0.7 with step 0.1 gives about 3, and rounding removes the floating-point error. The
    // lower bound of 0.001 prevents a division by zero when the step is set to 0.
    const float k = Clamp01(1.0f - scale) / std::max(0.001f, downscaleStep);
    return std::max(0, RoundToInt(k));
}

void GameplayAdaptiveFpsAndResolution::CaptureOriginalQualityIfNeeded() {
    // Captured once and reused at later enables. `RevertAll` reads the same flag to know whether
    // there is a baseline to return to.
    if (_capturedOriginals) return;
    _capturedOriginals = true;
    _origVSync = QualitySettings::vSyncCount();
    _origAA = QualitySettings::antiAliasing();
    _origShadowDistance = QualitySettings::shadowDistance();
    _origTextureMipLimit = QualitySettings::globalTextureMipmapLimit();
    _origMaxLodLevel = QualitySettings::maximumLODLevel();
    _origLodBias = QualitySettings::lodBias();
}

void GameplayAdaptiveFpsAndResolution::ApplyExtraAdjustmentsForStep(int step) {
    const int k = std::max(1, step);
    const float m = Clamp01(shadowDistanceMultiplierPerStep);
    const float b = Clamp01(lodBiasMultiplierPerStep);
    float shadowFactor = 1.0f, biasFactor = 1.0f;
    // The factors compound: two steps at the default 0.9 leave 0.81 of the captured shadow
    // distance, so 100 becomes 81.
    for (int i = 0; i < k; ++i) {
        shadowFactor *= m;
        biasFactor *= b;
    }
    QualitySettings::SetShadowDistance(std::max(10.0f, _origShadowDistance * shadowFactor));
    // The saturating arithmetic keeps a huge per-step value from overflowing before the clamp.
    // From a captured limit of 0 with an increase of 1, step 2 gives 2, and step 4 is held at 3.
    QualitySettings::SetGlobalTextureMipmapLimit(
        Clamp(SaturatingAdd(_origTextureMipLimit, SaturatingMul(k, textureMipLimitIncreasePerStep)), 0, 3));
    QualitySettings::SetMaximumLODLevel(
        Clamp(SaturatingAdd(_origMaxLodLevel, SaturatingMul(k, maximumLodIncreasePerStep)), 0, 2));
    QualitySettings::SetLodBias(Clamp(_origLodBias * biasFactor, 0.25f, 3.0f));
    // Does not depend on the step count, so anti-aliasing returns only through
    // `RestoreQualityOriginals`.
    if (disableAntiAliasingWhenStruggling) QualitySettings::SetAntiAliasing(0);
}

void GameplayAdaptiveFpsAndResolution::RestoreQualityOriginals() {
    QualitySettings::SetVSyncCount(_origVSync);
    QualitySettings::SetAntiAliasing(_origAA);
    QualitySettings::SetShadowDistance(_origShadowDistance);
    QualitySettings::SetGlobalTextureMipmapLimit(_origTextureMipLimit);
    QualitySettings::SetMaximumLODLevel(_origMaxLodLevel);
    QualitySettings::SetLodBias(_origLodBias);
}

void GameplayAdaptiveFpsAndResolution::OnDisable() {
    RevertAll();
}

void GameplayAdaptiveFpsAndResolution::RevertAll() {
    // Covers a component whose `OnEnable` left early because adapting was switched off: nothing
    // was captured, so the zero defaults must not be written.
    if (!_capturedOriginals) return;
    // Only undo a size this component set: one the player picked since then stays.
    const bool ours = _appliedW > 0 && Screen::width() == _appliedW && Screen::height() == _appliedH;
    if (ours && _userSelectedW > 0 && _userSelectedH > 0) SetScreenSize(_userSelectedW, _userSelectedH);
    _appliedW = _appliedH = 0;
    RestoreQualityOriginals();
    // Has to come after `RestoreQualityOriginals`, which writes `_origVSync`; the count found at
    // enable must win.
    QualitySettings::SetVSyncCount(_vSyncAtEnable);
}

void GameplayAdaptiveFpsAndResolution::Reflect(TypeBuilder<GameplayAdaptiveFpsAndResolution>& b) {
    using G = GameplayAdaptiveFpsAndResolution;
    b.Single()
        .Field("enableAdaptive", &G::enableAdaptive)
        .Field("applySelectedFpsOnStart", &G::applySelectedFpsOnStart)
        .Field("checkInterval", &G::checkInterval)
        .Field("sustainBelowSeconds", &G::sustainBelowSeconds)
        .Field("downscaleTriggerRatio", &G::downscaleTriggerRatio)
        .Field("downscaleStep", &G::downscaleStep)
        .Field("maxTotalDownscale", &G::maxTotalDownscale)
        .Field("downscaleCooldownSeconds", &G::downscaleCooldownSeconds)
        .Field("allowUpscaleBack", &G::allowUpscaleBack)
        .Field("upscaleTriggerRatio", &G::upscaleTriggerRatio)
        .Field("sustainAboveSeconds", &G::sustainAboveSeconds)
        .Field("upscaleCooldownSeconds", &G::upscaleCooldownSeconds)
        .Field("applyExtraAdjustmentsWhenStruggling", &G::applyExtraAdjustmentsWhenStruggling)
        .Field("shadowDistanceMultiplierPerStep", &G::shadowDistanceMultiplierPerStep)
        .Field("textureMipLimitIncreasePerStep", &G::textureMipLimitIncreasePerStep)
        .Field("disableAntiAliasingWhenStruggling", &G::disableAntiAliasingWhenStruggling)
        .Field("maximumLodIncreasePerStep", &G::maximumLodIncreasePerStep)
        .Field("lodBiasMultiplierPerStep", &G::lodBiasMultiplierPerStep)
        .Property("currentScale", &G::currentScale)
        .Property("targetFps", &G::targetFps);
}

PLATFORM_REGISTER_TYPE(GameplayAdaptiveFpsAndResolution, "GameplayAdaptiveFpsAndResolution")
