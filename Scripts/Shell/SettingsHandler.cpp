#include "Scripts/Shell/SettingsHandler.h"

#include <cmath>

#include "Platform/App/Application.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/TextChecks.h"
#include "Platform/Core/World.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Quality/QualitySettings.h"
#include "Platform/Quality/Screen.h"
#include "Platform/Quality/SystemInfo.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Time/Time.h"
#include "Scripts/Shell/SettingsUI.h"

using namespace platform;

namespace {

constexpr int kLowRamLimitMB = 4096;
constexpr int kMinBaseWidth = 640;
constexpr int kMinBaseHeight = 360;

}  // namespace

// ---------------------------------------------------------------- lifecycle

void SettingsHandler::Awake() {
    if (Instance && Instance.get() != this) {
        world()->Destroy(sceneObject());
        return;
    }
    Instance = this;
    world()->KeepAlive(sceneObject());

    if (!settingsUI) settingsUI = GetComponentInChildren<SettingsUI>(true);
    if (SettingsUI* panel = settingsUI.get()) {
        panel->Bind(this);
        panel->HideImmediate();
    }

    if (!uiAudioSource) {
        AudioSource* source = sceneObject()->GetComponent<AudioSource>();
        if (!source) source = sceneObject()->AddComponent<AudioSource>();
        if (source) {
            source->playOnAwake = false;
            source->loop = false;
            source->spatialBlend = 0.0f;
            source->ignoreListenerPause = true;
        }
        uiAudioSource = source;
    }

    CaptureBaseResolutionIfNeeded();
    LoadAndApply();
}

// ---------------------------------------------------------------- statics and the panel

void SettingsHandler::OpenStatic() {
    if (SettingsHandler* h = Instance.get()) h->Open();
}

void SettingsHandler::CloseStatic() {
    if (SettingsHandler* h = Instance.get()) h->Close();
}

void SettingsHandler::Toggle() {
    SettingsHandler* h = Instance.get();
    if (!h || !h->settingsUI) return;
    if (h->settingsUI->IsVisible())
        h->Close();
    else
        h->Open();
}

bool SettingsHandler::IsGraphicsLockedByRam() {
    return SystemInfo::systemMemorySize() <= kLowRamLimitMB;
}

void SettingsHandler::Open() {
    SettingsUI* panel = settingsUI.get();
    if (!panel) return;
    panel->Show();
    PlayUi(openSfx, openVolume);
}

void SettingsHandler::Close() {
    SettingsUI* panel = settingsUI.get();
    if (!panel) return;
    panel->Hide();
    PlayUi(closeSfx, closeVolume);
}

bool SettingsHandler::IsOpen() const {
    const SettingsUI* panel = settingsUI.get();
    return panel && panel->IsVisible();
}

void SettingsHandler::CloseIfOpen() {
    if (IsOpen()) Close();
}

// ---------------------------------------------------------------- loading and applying

void SettingsHandler::CaptureBaseResolutionIfNeeded() {
    const int w = Preferences::GetInt(PREF_BASE_W, 0);
    const int h = Preferences::GetInt(PREF_BASE_H, 0);
    if (w <= 0 || h <= 0) {
        baseWidth = std::max(kMinBaseWidth, Screen::width());
        baseHeight = std::max(kMinBaseHeight, Screen::height());
        Preferences::SetInt(PREF_BASE_W, baseWidth);
        Preferences::SetInt(PREF_BASE_H, baseHeight);
        (void)Preferences::Save();
    } else {
        baseWidth = w;
        baseHeight = h;
    }
}

void SettingsHandler::LoadAndApply() {
    CaptureBaseResolutionIfNeeded();
    music01 = Preferences::GetFloat(PREF_MUSIC, 1.0f);
    sfx01 = Preferences::GetFloat(PREF_SFX, 1.0f);
    // The preferences file is outside input: levels are brought into range before the engine or
    // the panel sees them.
    gfxLevel = Clamp(Preferences::GetInt(PREF_GFX, 1), 0, 2);
    fpsLevel = Clamp(Preferences::GetInt(PREF_FPS_LEVEL, 1), 0, 3);
    resScaleLevel = Preferences::GetInt(PREF_RES_SCALE_LEVEL, 3);

    const bool lowRam = IsGraphicsLockedByRam();
    if (!lowRam) {
        ApplyGraphics(gfxLevel);
    } else {
        Log::Info("Low RAM device detected ({0}MB). Locking graphics to LOW.",
                  SystemInfo::systemMemorySize());
        gfxLevel = 0;
        resScaleLevel = 0;
        ApplyGraphics(0);
    }
    ApplyFps(fpsLevel);
    ApplyResolutionScale(resScaleLevel);

    if (SettingsUI* panel = settingsUI.get()) {
        panel->SyncFromHandler(music01, sfx01, gfxLevel, fpsLevel, resScaleLevel, GetResolutionTickLabels());
        if (lowRam) {
            panel->SetGraphicsInteractable(false);
            panel->SetResolutionInteractable(false);
        }
    }
    StartRoutine(ReapplyAudioNextFrame());
    (void)Preferences::Save();
}

Routine SettingsHandler::ReapplyAudioNextFrame() {
    Log::Info("Waiting one frame before reapplying audio settings to ensure mixers are ready...");
    co_await WaitRealSeconds(0.01f);
    ApplyMusic(music01);
    ApplySfx(sfx01);
}

float SettingsHandler::Slider01ToDb(float value01) const {
    if (value01 <= 0.0001f) return minDb;
    float db = 20.0f * std::log10(value01);
    if (db > maxDb) db = maxDb;
    if (db < minDb) db = minDb;
    return db;
}

void SettingsHandler::ApplyMusic(float value01) {
    if (!musicMixer || IsBlank(musicExposedParam)) return;
    musicMixer->SetFloat(musicExposedParam, Slider01ToDb(value01));
}

void SettingsHandler::ApplySfx(float value01) {
    const float db = Slider01ToDb(value01);
    for (const MixerParam& p : sfxMixers)
        if (p.mixer && !IsBlank(p.exposedParam)) p.mixer->SetFloat(p.exposedParam, db);
}

void SettingsHandler::ApplyGraphics(int level) {
    QualitySettings::SetQualityLevel(level, true);
    if (OnGraphicsLevelApplied.Count() > 0) OnGraphicsLevelApplied.Raise(level);
    Resources::UnloadUnusedAssets();
}

int SettingsHandler::GetFpsFromLevel(int level) const {
    static constexpr int kFps[] = {30, 60, 90, 120};
    return kFps[Clamp(level, 0, 3)];
}

void SettingsHandler::ApplyFps(int level) {
    QualitySettings::SetVSyncCount(0);
    appliedFps = GetFpsFromLevel(level);
    Application::SetTargetFrameRate(appliedFps);
}

void SettingsHandler::ScaledSize(float scale, int& w, int& h) const {
    const float s = Clamp(scale, 0.3f, 1.0f);
    w = std::max(kMinBaseWidth, RoundToInt(s * static_cast<float>(std::max(kMinBaseWidth, baseWidth))));
    h = std::max(kMinBaseHeight, RoundToInt(s * static_cast<float>(std::max(kMinBaseHeight, baseHeight))));
}

void SettingsHandler::ApplyResolutionScale(int level) {
    CaptureBaseResolutionIfNeeded();
    Log::Info("Applying resolution scale level {0}", level);
    if (resolutionScales.empty()) return;
    const int count = static_cast<int>(resolutionScales.size());
    const float s =
        Clamp(resolutionScales[static_cast<size_t>(Clamp(level, 0, count - 1))].scale, 0.3f, 1.0f);
    int w = 0, h = 0;
    ScaledSize(s, w, h);
    appliedWidth = w;
    appliedHeight = h;
    Screen::SetResolution(w, h, Screen::fullScreenMode(), Screen::currentResolution().refreshRateRatio);
    Log::Info("Set resolution to {0}x{1} (scale {2}%)", w, h, s * 100.0f);
}

std::vector<std::string> SettingsHandler::GetResolutionTickLabels() {
    CaptureBaseResolutionIfNeeded();
    std::vector<std::string> labels;
    labels.reserve(resolutionScales.size());
    for (const ResolutionScalePreset& p : resolutionScales) {
        int w = 0, h = 0;
        ScaledSize(p.scale, w, h);
        labels.push_back(std::to_string(w) + "x" + std::to_string(h));
    }
    return labels;
}

// ---------------------------------------------------------------- slider handlers

// Each change is applied, written and saved at once.
void SettingsHandler::OnMusicSliderChanged(float value01) {
    music01 = Clamp01(value01);
    ApplyMusic(music01);
    Preferences::SetFloat(PREF_MUSIC, music01);
    (void)Preferences::Save();
    PlaySliderTick();
}

void SettingsHandler::OnSfxSliderChanged(float value01) {
    sfx01 = Clamp01(value01);
    ApplySfx(sfx01);
    Preferences::SetFloat(PREF_SFX, sfx01);
    (void)Preferences::Save();
    PlaySliderTick();
}

void SettingsHandler::OnGraphicsSliderChanged(float value) {
    gfxLevel = StoreLevel(PREF_GFX, value, 2);
    ApplyGraphics(gfxLevel);
    PlaySliderTick();
}

void SettingsHandler::OnFpsSliderChanged(float value) {
    fpsLevel = StoreLevel(PREF_FPS_LEVEL, value, 3);
    ApplyFps(fpsLevel);
    PlaySliderTick();
}

void SettingsHandler::OnResolutionScaleSliderChanged(float value) {
    resScaleLevel = StoreLevel(PREF_RES_SCALE_LEVEL, value, 4);
    ApplyResolutionScale(resScaleLevel);
    if (SettingsUI* panel = settingsUI.get()) panel->RefreshResolutionTicks(GetResolutionTickLabels());
    PlaySliderTick();
}

int SettingsHandler::StoreLevel(const char* key, float value, int maxLevel) {
    const int level = Clamp(RoundToInt(value), 0, maxLevel);
    Preferences::SetInt(key, level);
    (void)Preferences::Save();
    return level;
}

// ---------------------------------------------------------------- sounds and support

void SettingsHandler::OpenSupport() {
    PlayUi(clickSfx, clickVolume);
    if (!IsBlank(supportUrl)) Application::OpenURL(supportUrl);
}

void SettingsHandler::PlayUi(const std::shared_ptr<AudioClip>& clip, float volume) {
    AudioSource* source = uiAudioSource.get();
    if (!clip || !source) return;
    source->PlayOneShot(clip, Clamp01(volume));
}

void SettingsHandler::PlaySliderTick() {
    AudioSource* source = uiAudioSource.get();
    if (!sliderTickSfx || !source) return;
    const float now = Time::realtimeSinceStartup();
    if (now < _nextSliderSfxTime) return;
    _nextSliderSfxTime = now + std::max(0.0f, sliderSfxCooldown);
    source->PlayOneShot(sliderTickSfx, Clamp01(sliderVolume));
}

// ---------------------------------------------------------------- reflection

void SettingsHandler::MixerParam::Reflect(TypeBuilder<MixerParam>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("mixer", &MixerParam::mixer)
        .Field("exposedParam", &MixerParam::exposedParam);
}

void SettingsHandler::ResolutionScalePreset::Reflect(TypeBuilder<ResolutionScalePreset>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("label", &ResolutionScalePreset::label)
        .Field("scale", &ResolutionScalePreset::scale);
}

void SettingsHandler::Reflect(TypeBuilder<SettingsHandler>& b) {
    b.StaticField("Instance", &SettingsHandler::Instance)
        .Field("settingsUI", &SettingsHandler::settingsUI)
        .Field("musicMixer", &SettingsHandler::musicMixer)
        .Field("musicExposedParam", &SettingsHandler::musicExposedParam)
        .Field("sfxMixers", &SettingsHandler::sfxMixers)
        .Field("minDb", &SettingsHandler::minDb)
        .Field("maxDb", &SettingsHandler::maxDb)
        .Field("supportUrl", &SettingsHandler::supportUrl)
        .Field("uiAudioSource", &SettingsHandler::uiAudioSource)
        .Field("openSfx", &SettingsHandler::openSfx)
        .Field("closeSfx", &SettingsHandler::closeSfx)
        .Field("clickSfx", &SettingsHandler::clickSfx)
        .Field("sliderTickSfx", &SettingsHandler::sliderTickSfx)
        .Field("openVolume", &SettingsHandler::openVolume)
        .Field("closeVolume", &SettingsHandler::closeVolume)
        .Field("clickVolume", &SettingsHandler::clickVolume)
        .Field("sliderVolume", &SettingsHandler::sliderVolume)
        .Field("sliderSfxCooldown", &SettingsHandler::sliderSfxCooldown)
        .PrivateField("_nextSliderSfxTime", &SettingsHandler::_nextSliderSfxTime)
        .PrivateField("music01", &SettingsHandler::music01)
        .PrivateField("sfx01", &SettingsHandler::sfx01)
        .PrivateField("gfxLevel", &SettingsHandler::gfxLevel)
        .PrivateField("fpsLevel", &SettingsHandler::fpsLevel)
        .PrivateField("resScaleLevel", &SettingsHandler::resScaleLevel)
        .Field("baseWidth", &SettingsHandler::baseWidth)
        .Field("baseHeight", &SettingsHandler::baseHeight)
        .Field("appliedWidth", &SettingsHandler::appliedWidth)
        .Field("appliedHeight", &SettingsHandler::appliedHeight)
        .Field("appliedFps", &SettingsHandler::appliedFps)
        .Field("resolutionScales", &SettingsHandler::resolutionScales)
        .StaticMethod("OpenStatic", &SettingsHandler::OpenStatic)
        .StaticMethod("CloseStatic", &SettingsHandler::CloseStatic)
        .StaticMethod("Toggle", &SettingsHandler::Toggle)
        .StaticProperty("IsGraphicsLockedByRam", &SettingsHandler::IsGraphicsLockedByRam)
        .Method("Open", &SettingsHandler::Open)
        .Method("Close", &SettingsHandler::Close)
        .Property("IsOpen", &SettingsHandler::IsOpen)
        .Method("CloseIfOpen", &SettingsHandler::CloseIfOpen)
        .Property("CurrentGraphicsLevel", &SettingsHandler::CurrentGraphicsLevel)
        .Method("LoadAndApply", &SettingsHandler::LoadAndApply)
        .Method("OnMusicSliderChanged", &SettingsHandler::OnMusicSliderChanged)
        .Method("OnSfxSliderChanged", &SettingsHandler::OnSfxSliderChanged)
        .Method("OnGraphicsSliderChanged", &SettingsHandler::OnGraphicsSliderChanged)
        .Method("OnFpsSliderChanged", &SettingsHandler::OnFpsSliderChanged)
        .Method("OnResolutionScaleSliderChanged", &SettingsHandler::OnResolutionScaleSliderChanged)
        .Method("ApplyFps", static_cast<void (SettingsHandler::*)()>(&SettingsHandler::ApplyFps))
        .Method("GetFpsFromLevel", &SettingsHandler::GetFpsFromLevel)
        .Method("OpenSupport", &SettingsHandler::OpenSupport);
}

PLATFORM_REGISTER_TYPE(SettingsHandler::MixerParam, "SettingsHandler.MixerParam")
PLATFORM_REGISTER_TYPE(SettingsHandler::ResolutionScalePreset, "SettingsHandler.ResolutionScalePreset")
PLATFORM_REGISTER_TYPE(SettingsHandler, "SettingsHandler")
