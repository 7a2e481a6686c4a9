// `SettingsHandler`: owns the player's settings (music and effects volume, graphics level,
// frame-rate level, resolution scale). It loads them from the preferences when it wakes, applies
// them to the engine (mixers in decibels, quality level, vertical sync and target frame rate,
// screen resolution against a base size captured on the first run), writes every change from the
// panel at once, and shows and hides the panel `SettingsUI`.
//
// A kept-alive singleton: the first handler to wake is `Instance` for the rest of the run; a later
// copy destroys its own object (with any panel below it) as it wakes. The menus reach it through
// the statics `OpenStatic`, `CloseStatic` and `Toggle`.
//
// Levels read from the preferences file are clamped before they reach the engine (graphics 0..2,
// frame rate 0..3, resolution to the preset list), so the engine and the panel always agree.
// Devices with 4096 MB of memory or less are held at graphics level 0 and resolution level 0 for
// the run; the stored choices stay untouched.
//
// Time base: the slider-tick cooldown and the audio re-apply wait are real (unscaled) time; the
// interface sounds ignore the listener's pause. Every missing collaborator is skipped quietly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioMixer.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Reflection/Callback.h"
#include "Platform/Time/Routine.h"

class SettingsUI;

class SettingsHandler : public platform::Behaviour {
    PLATFORM_OBJECT(SettingsHandler, platform::Behaviour)
public:
    struct MixerParam {
        std::shared_ptr<platform::AudioMixer> mixer;
        std::string exposedParam;
        PLATFORM_RECORD(MixerParam)
    };
    struct ResolutionScalePreset {
        ResolutionScalePreset() = default;
        ResolutionScalePreset(std::string l, float s) : label(std::move(l)), scale(s) {}
        std::string label;  // shown to designers only
        float scale = 1.0f;  // fraction of the base size, clamped to 0.3..1.0 when used
        PLATFORM_RECORD(ResolutionScalePreset)
    };

    static inline platform::Ref<SettingsHandler> Instance;

    platform::Ref<SettingsUI> settingsUI;
    std::shared_ptr<platform::AudioMixer> musicMixer;
    std::string musicExposedParam = "MusicVolume";
    std::vector<MixerParam> sfxMixers;
    float minDb = -80.0f;
    float maxDb = 0.0f;
    std::string supportUrl = "mailto:support@rpg-game.example";
    platform::Ref<platform::AudioSource> uiAudioSource;
    std::shared_ptr<platform::AudioClip> openSfx;
    std::shared_ptr<platform::AudioClip> closeSfx;
    std::shared_ptr<platform::AudioClip> clickSfx;
    std::shared_ptr<platform::AudioClip> sliderTickSfx;
    float openVolume = 0.9f;
    float closeVolume = 0.9f;
    float clickVolume = 0.9f;
    float sliderVolume = 0.6f;
    float sliderSfxCooldown = 0.06f;

    // Raised with every graphics level applied.
    platform::Callback<int> OnGraphicsLevelApplied;

    int baseWidth = 0;
    int baseHeight = 0;
    int appliedWidth = 0;
    int appliedHeight = 0;
    int appliedFps = 0;
    std::vector<ResolutionScalePreset> resolutionScales = {
        {"50%", 0.5f}, {"60%", 0.6f}, {"70%", 0.7f}, {"80%", 0.8f}, {"100%", 1.0f}};

    static void OpenStatic();
    static void CloseStatic();
    static void Toggle();
    // 4096 MB of memory or less.
    static bool IsGraphicsLockedByRam();

    void Open();
    void Close();
    bool IsOpen() const;
    void CloseIfOpen();
    int CurrentGraphicsLevel() const { return gfxLevel; }

    void LoadAndApply();
    void OnMusicSliderChanged(float value01);
    void OnSfxSliderChanged(float value01);
    void OnGraphicsSliderChanged(float value);
    void OnFpsSliderChanged(float value);
    void OnResolutionScaleSliderChanged(float value);
    void ApplyFps() { ApplyFps(fpsLevel); }
    // Level clamped to 0..3: 30, 60, 90 or 120.
    int GetFpsFromLevel(int level) const;
    // One "{0}x{1}" label per preset: the size that preset would set.
    std::vector<std::string> GetResolutionTickLabels();
    void OpenSupport();

    // Volume 0..1 to decibels: silence (0.0001 or less) gives `minDb`, else 20 log10, bounded.
    float Slider01ToDb(float value01) const;

protected:
    void Awake() override;

private:
    static constexpr const char* PREF_MUSIC = "SETTINGS_MUSIC_01";
    static constexpr const char* PREF_SFX = "SETTINGS_SFX_01";
    static constexpr const char* PREF_GFX = "SETTINGS_GFX_01";
    static constexpr const char* PREF_FPS_LEVEL = "SETTINGS_FPS_LEVEL_01";
    static constexpr const char* PREF_RES_SCALE_LEVEL = "SETTINGS_RES_SCALE_LEVEL_01";
    static constexpr const char* PREF_BASE_W = "SETTINGS_BASE_W_01";
    static constexpr const char* PREF_BASE_H = "SETTINGS_BASE_H_01";

    void ApplyMusic(float value01);
    void ApplySfx(float value01);
    void ApplyGraphics(int level);
    void ApplyFps(int level);
    void ApplyResolutionScale(int level);
    void CaptureBaseResolutionIfNeeded();
    // The size a preset scale gives against the base size.
    void ScaledSize(float scale, int& w, int& h) const;
    platform::Routine ReapplyAudioNextFrame();
    void PlayUi(const std::shared_ptr<platform::AudioClip>& clip, float volume);
    void PlaySliderTick();

    float _nextSliderSfxTime = 0.0f;
    // The current settings, replaced from the preferences when the handler wakes.
    float music01 = 1.0f;
    float sfx01 = 1.0f;
    int gfxLevel = 2;
    int fpsLevel = 1;
    int resScaleLevel = 3;
};
