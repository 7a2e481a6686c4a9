// Settings handler and panel: first run, the round trip through a restart, decibels, resolution
// steps, tick labels, the slider-tick cooldown, low-memory lock and out-of-range stored levels.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/App/Application.h"
#include "Platform/Audio/AudioMixer.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Quality/QualitySettings.h"
#include "Platform/Quality/Screen.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Scripts/Shell/SettingsHandler.h"
#include "Scripts/Shell/SettingsUI.h"
#include "Support/DeviceHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::DeviceLike;
using testing_support::ScopedDevice;

namespace {

// A handler with its panel below it: five sliders (ranges as the scene sets them), percentage
// labels, the frame-rate label with four ticks and `resTicks` resolution tick labels.
std::string SettingsScene(int resTicks = 5, const std::string& fpsTicks = "") {
    std::string ticks;
    std::string tickObjects;
    // Each label gets a reference in the panel's list and an object of its own. The objects start
    // with the text "keep", so a label the panel does not fill can be told from one it does.
    for (int i = 0; i < resTicks; ++i) {
        ticks += std::string(i ? ", " : "") + R"({"ref": "Settings/Panel/Res)" + std::to_string(i) +
                 R"(", "component": "Text"})";
        tickObjects += R"(, {"name": "Res)" + std::to_string(i) + R"(", "components": [{"type": "Text", "fields": {"text": "keep"}}]})";
    }
    // A given fpsTicks replaces the whole content of the array, so a caller can put a null among
    // the references. The four label objects exist in the scene either way.
    std::string fps = fpsTicks.empty() ? R"({"ref": "Settings/Panel/Fps0", "component": "Text"},
        {"ref": "Settings/Panel/Fps1", "component": "Text"}, {"ref": "Settings/Panel/Fps2", "component": "Text"},
        {"ref": "Settings/Panel/Fps3", "component": "Text"})"
                                       : fpsTicks;
    // The mixers and the tick clip are referred to by name, so they have to be registered before
    // the scene loads. The second sfxMixers entry has a blank parameter name, which the handler
    // has to cope with in every test that loads this scene.
    return R"({"objects": [{"name": "Settings", "components": [{"type": "SettingsHandler", "fields": {
        "musicMixer": "Test.Music",
        "sfxMixers": [{"mixer": "Test.Sfx", "exposedParam": "SfxVolume"}, {"mixer": "Test.Sfx", "exposedParam": " "}],
        "sliderTickSfx": "Test.Tick"}}],
      "children": [{"name": "Panel", "components": [{"type": "CanvasGroup"}, {"type": "SettingsUI", "fields": {
        "musicSlider": {"ref": "Settings/Panel/Music", "component": "Slider"},
        "musicPercentText": {"ref": "Settings/Panel/MusicPct", "component": "Text"},
        "sfxSlider": {"ref": "Settings/Panel/Sfx", "component": "Slider"},
        "sfxPercentText": {"ref": "Settings/Panel/SfxPct", "component": "Text"},
        "graphicsSlider": {"ref": "Settings/Panel/Gfx", "component": "Slider"},
        "fpsSlider": {"ref": "Settings/Panel/Fps", "component": "Slider"},
        "fpsValueText": {"ref": "Settings/Panel/FpsValue", "component": "Text"},
        "fpsTickTexts": [)" + fps + R"(],
        "resolutionScaleSlider": {"ref": "Settings/Panel/Res", "component": "Slider"},
        "resolutionTickTexts": [)" + ticks + R"(]}}],
        "children": [
          {"name": "Music", "components": [{"type": "Slider"}]},
          {"name": "MusicPct", "components": [{"type": "Text"}]},
          {"name": "Sfx", "components": [{"type": "Slider"}]},
          {"name": "SfxPct", "components": [{"type": "Text"}]},
          {"name": "Gfx", "components": [{"type": "Slider", "fields": {"maxValue": 2, "wholeNumbers": true}}]},
          {"name": "Fps", "components": [{"type": "Slider", "fields": {"maxValue": 3, "wholeNumbers": true}}]},
          {"name": "FpsValue", "components": [{"type": "Text"}]},
          {"name": "Fps0", "components": [{"type": "Text"}]},
          {"name": "Fps1", "components": [{"type": "Text"}]},
          {"name": "Fps2", "components": [{"type": "Text"}]},
          {"name": "Fps3", "components": [{"type": "Text"}]},
          {"name": "Res", "components": [{"type": "Slider", "fields": {"maxValue": 4, "wholeNumbers": true}}]})" +
           tickObjects + R"(]}]}]})";
}

// Creates the mixers and the tick clip in the constructor, ahead of any Boot call, and keeps the
// mixers so that tests can read back what the handler wrote. Lookups go by scene path and also
// find objects below the hidden panel.
class SettingsTest : public testing_support::TestWorld {
protected:
    SettingsTest() {
        // Both parameters start at -30 dB, which differs from the 0 dB that the default volume
        // gives, so a test can tell whether the handler has written them yet.
        music = AudioMixer::Create("Test.Music", {{"MusicVolume", -30.0f}});
        sfx = AudioMixer::Create("Test.Sfx", {{"SfxVolume", -30.0f}});
        // One second of full-scale samples: overlapping ticks add up in the output.
        AudioClip::Register(AudioClip::Create("Test.Tick", 8000, {std::vector<float>(8000, 1.0f)}));
    }

    // Loads the settings scene as the first scene; the handler wakes inside.
    SettingsHandler* Boot(int resTicks = 5, const std::string& fpsTicks = "") {
        SceneJson("Settings", SettingsScene(resTicks, fpsTicks));
        EXPECT_TRUE(testing_support::LoadFirstScene("Settings"));
        return SettingsHandler::Instance.get();
    }
    SettingsUI* Panel() { return world().FindByPath("Settings/Panel")->GetComponent<SettingsUI>(); }
    Slider* SliderAt(const std::string& name) {
        return world().FindByPath("Settings/Panel/" + name)->GetComponent<Slider>();
    }
    std::string TextAt(const std::string& name) {
        return world().FindByPath("Settings/Panel/" + name)->GetComponent<Text>()->text;
    }
    // Starts from NAN, which equals nothing, so a parameter that GetFloat leaves unset fails the
    // comparison instead of passing as 0 dB.
    static float Param(AudioMixer& m, const char* p) {
        float v = NAN;
        m.GetFloat(p, v);
        return v;
    }
    // The latest output sample of the handler's interface source.
    float TickOutput() {
        // The clip holds the constant 1.0, so a sample is the sum of the volumes of the ticks now
        // sounding: 0 for none, 0.6 for one at volume 0.6, 1.2 for two.
        float s = 0;
        SettingsHandler::Instance->uiAudioSource->GetOutputData(&s, 1, 0);
        return s;
    }

    std::shared_ptr<AudioMixer> music, sfx;
};

TEST_F(SettingsTest, FirstRunCapturesBaseAppliesDefaultsAndSetsMixersAfterTheWait) {
    ScopedDevice device("GenericAndroid6GB");
    SettingsHandler* h = Boot();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Preferences::GetInt("SETTINGS_BASE_W_01"), 2400);
    EXPECT_EQ(Preferences::GetInt("SETTINGS_BASE_H_01"), 1080);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(h->CurrentGraphicsLevel(), 1);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // The default resolution is level 3 of the presets, 80%: 2400 x 0.8 = 1920 and 1080 x 0.8 =
    // 864.
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 864);
    EXPECT_TRUE(log().Contains("Set resolution to 1920x864 (scale 80%)"));
    // The stored choices are not written at the first run: only the base size is.
    EXPECT_FALSE(Preferences::HasKey("SETTINGS_GFX_01"));
    // The panel starts hidden and shows the values without having called the handler back.
    EXPECT_FALSE(h->IsOpen());
    EXPECT_FALSE(world().FindByPath("Settings/Panel")->activeSelf());
    EXPECT_EQ(TextAt("MusicPct"), "100%");
    EXPECT_EQ(TextAt("FpsValue"), "60");
    EXPECT_EQ(TextAt("Res3"), "1920x864");
    EXPECT_FLOAT_EQ(SliderAt("Res")->value(), 3.0f);
    // The mixers follow 0.01 s of real time later.
    EXPECT_FLOAT_EQ(Param(*music, "MusicVolume"), -30.0f);
    // One frame is enough real time for the delayed write to run. Checking the mixer before and
    // after it shows that the write is deferred and not part of the wake.
    Frames(1);
    EXPECT_FLOAT_EQ(Param(*music, "MusicVolume"), 0.0f);
    EXPECT_FLOAT_EQ(Param(*sfx, "SfxVolume"), 0.0f);
    EXPECT_FLOAT_EQ(TickOutput(), 0.0f);  // syncing plays no tick
}

TEST_F(SettingsTest, EveryChoiceSurvivesARestartAndIsAppliedAgain) {
    ScopedDevice device("GenericAndroid6GB");
    Boot();
    Frames(1);
    SliderAt("Music")->SetValue(0.5f);
    SliderAt("Sfx")->SetValue(0.25f);
    SliderAt("Gfx")->SetValue(2.0f);
    SliderAt("Fps")->SetValue(3.0f);
    // Level 1 is the 60% preset, so the width checked below is 2400 x 0.6 = 1440. Frame-rate level
    // 3 likewise stands for 120.
    SliderAt("Res")->SetValue(1.0f);
    EXPECT_EQ(TextAt("MusicPct"), "50%");
    EXPECT_EQ(TextAt("SfxPct"), "25%");
    EXPECT_EQ(TextAt("FpsValue"), "120");
    EXPECT_EQ(Screen::width(), 1440);

    // The next run starts on another screen size: the stored base still counts.
    RestartWorld();
    DeviceProfile other = DeviceLike("GenericAndroid6GB");
    other.screenWidth = 1280;
    other.screenHeight = 720;
    // Declared after the first ScopedDevice and so destroyed before it: the profiles are put back
    // in reverse order, ending on the one the test started with.
    ScopedDevice smaller(other);
    // The mixer object belongs to the fixture and outlives the restart, still holding the level
    // the slider gave it. Moving it away makes the check below depend on what the new handler
    // writes.
    music->SetFloat("MusicVolume", -30.0f);
    SettingsHandler* h = Boot();
    Frames(1);
    // The level is 20 x log10 of the slider: 0.5 gives -6.0206 dB and 0.25 gives -12.0412 dB.
    EXPECT_NEAR(Param(*music, "MusicVolume"), -6.0206f, 1e-4f);
    EXPECT_NEAR(Param(*sfx, "SfxVolume"), -12.0412f, 1e-4f);
    EXPECT_EQ(h->CurrentGraphicsLevel(), 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Application::targetFrameRate(), 120);
    // 60% of the stored 2400x1080 is 1440x648. Had the base been taken from the new 1280x720
    // screen, the width would be 768.
    EXPECT_EQ(Screen::width(), 1440);
    EXPECT_EQ(Screen::height(), 648);
    EXPECT_FLOAT_EQ(SliderAt("Music")->value(), 0.5f);
    EXPECT_FLOAT_EQ(SliderAt("Sfx")->value(), 0.25f);
    EXPECT_FLOAT_EQ(SliderAt("Gfx")->value(), 2.0f);
    EXPECT_FLOAT_EQ(SliderAt("Fps")->value(), 3.0f);
    EXPECT_FLOAT_EQ(SliderAt("Res")->value(), 1.0f);
    EXPECT_EQ(Preferences::GetInt("SETTINGS_BASE_W_01"), 2400);
}

TEST_F(SettingsTest, VolumeToDecibels) {
    SettingsHandler* h = Boot();
    // The curve is 20 x log10(v), so 0.001 gives -60 dB. At 0.0001 it reaches the floor of -80 dB,
    // which also stands in for 0, where the logarithm has no finite value. Inputs outside 0 to 1
    // behave as the nearer end: 2 gives 0 dB and -1 gives -80 dB.
    struct Case {
        float in, db;
    } cases[] = {{0.0f, -80.0f}, {0.0001f, -80.0f}, {0.001f, -60.0f}, {0.1f, -20.0f},
                 {0.5f, -6.0206f}, {1.0f, 0.0f},     {2.0f, 0.0f},    {-1.0f, -80.0f}};
    for (const Case& c : cases) EXPECT_NEAR(h->Slider01ToDb(c.in), c.db, 1e-4f) << c.in;
    // Moving the slider to either end reaches the mixer at once.
    SliderAt("Music")->SetValue(0.0f);
    EXPECT_FLOAT_EQ(Param(*music, "MusicVolume"), -80.0f);
    SliderAt("Music")->SetValue(1.0f);
    EXPECT_FLOAT_EQ(Param(*music, "MusicVolume"), 0.0f);
    // Bounds the designer swapped: the lower one wins.
    h->minDb = 5.0f;
    // Half volume would be -6.02 dB, below the new lower bound, so it is raised to 5 even though
    // full volume stood at 0 dB a moment ago.
    EXPECT_FLOAT_EQ(h->Slider01ToDb(0.5f), 5.0f);
}

TEST_F(SettingsTest, ResolutionStepsRoundingTicksAndSmallScreens) {
    ScopedDevice device("GenericAndroid6GB");
    SettingsHandler* h = Boot(3);
    EXPECT_EQ(h->GetResolutionTickLabels(),
              (std::vector<std::string>{"1200x540", "1440x648", "1680x756", "1920x864", "2400x1080"}));
    // Fractions round to the nearest level with halves going to the even one: 2.5 becomes 2 (70%,
    // 1680 wide) and 3.5 becomes 4 (100%, 2400 wide). A 9 is clamped to the last level, 4.
    struct Case {
        float slider;
        int w, h;
    } cases[] = {{0, 1200, 540}, {4, 2400, 1080}, {2.5f, 1680, 756}, {3.5f, 2400, 1080}, {9, 2400, 1080}};
    for (const Case& c : cases) {
        // Calls the handler directly, so the fractions and the 9 reach it without passing through
        // a slider that holds whole numbers from 0 to 4.
        h->OnResolutionScaleSliderChanged(c.slider);
        EXPECT_EQ(Screen::width(), c.w) << c.slider;
        EXPECT_EQ(Screen::height(), c.h) << c.slider;
    }
    // Only the three labels that exist are filled.
    EXPECT_EQ(TextAt("Res0"), "1200x540");
    EXPECT_EQ(TextAt("Res2"), "1680x756");
    // A preset list shorter than the level clamps to its last entry; an empty one changes nothing.
    h->resolutionScales = {{"half", 0.5f}, {"tiny", 0.1f}};
    // Level 4 falls back to index 1, the "tiny" entry. Its 0.1 is raised to the smallest scale
    // allowed, 0.3, and 2400 x 0.3 = 720.
    h->OnResolutionScaleSliderChanged(4);
    EXPECT_EQ(Screen::width(), 720);  // 0.1 counts as 0.3 of 2400
    h->resolutionScales.clear();
    h->OnResolutionScaleSliderChanged(0);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_TRUE(h->GetResolutionTickLabels().empty());
    EXPECT_TRUE(log().Contains("Applying resolution scale level 0"));
}

TEST_F(SettingsTest, SmallScreenStoresAtLeastTheMinimumBase) {
    DeviceProfile tiny = DeviceLike("GenericAndroid6GB");
    tiny.screenWidth = 600;
    tiny.screenHeight = 300;
    ScopedDevice device(tiny);
    SettingsHandler* h = Boot();
    EXPECT_EQ(Preferences::GetInt("SETTINGS_BASE_W_01"), 640);
    EXPECT_EQ(Preferences::GetInt("SETTINGS_BASE_H_01"), 360);
    // Half of the 640x360 base would be 320x180. The result stays at 640x360, so the minimum holds
    // for the applied size as well as for the stored base.
    h->OnResolutionScaleSliderChanged(0);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
}

TEST_F(SettingsTest, PanelTicksLabelsAndEmptyTickEntries) {
    // The second of the four frame-rate tick entries is empty: it is skipped, the others filled.
    Boot(7, R"({"ref": "Settings/Panel/Fps0", "component": "Text"}, null,
               {"ref": "Settings/Panel/Fps2", "component": "Text"}, {"ref": "Settings/Panel/Fps3", "component": "Text"})");
    SliderAt("Fps")->SetValue(2.0f);
    EXPECT_EQ(TextAt("FpsValue"), "90");
    EXPECT_EQ(TextAt("Fps0"), "30Hz");
    // The Fps1 object exists but no entry refers to it, so it keeps the empty text it was created
    // with. The entries after the null still get the value of their own position: Fps3 shows
    // 120Hz, not 90Hz.
    EXPECT_EQ(TextAt("Fps1"), "");
    EXPECT_EQ(TextAt("Fps3"), "120Hz");
    // Seven labels for five presets: the last two keep their text.
    EXPECT_EQ(TextAt("Res4"), "1920x1080");
    EXPECT_EQ(TextAt("Res5"), "keep");
    // Percentages round halves to even.
    SliderAt("Music")->SetValue(0.125f);
    EXPECT_EQ(TextAt("MusicPct"), "12%");
    // Show and hide switch the panel's object and canvas group at once.
    SettingsHandler::OpenStatic();
    EXPECT_TRUE(SettingsHandler::Instance->IsOpen());
    EXPECT_TRUE(world().FindByPath("Settings/Panel")->activeSelf());
    Panel()->CloseButton();
    EXPECT_FALSE(SettingsHandler::Instance->IsOpen());
    EXPECT_FALSE(world().FindByPath("Settings/Panel")->activeSelf());
    SettingsHandler::Toggle();
    EXPECT_TRUE(SettingsHandler::Instance->IsOpen());
}

TEST_F(SettingsTest, SliderTickCooldownCountsRealTimeAndPlaysAtTimeScaleZero) {
    Boot();
    Frames(2);
    // Game time stands still from here on while the frames below still pass real time, so a
    // cooldown counted in scaled time would never run out.
    Time::SetTimeScale(0.0f);
    Frames(1);
    SliderAt("Music")->SetValue(0.9f);  // tick
    Frames(1, 0.05);
    SliderAt("Music")->SetValue(0.8f);  // 0.05 s later: too soon
    Frames(1, 0.02);
    // The clip lasts a second, so each tick that was played is still sounding here. A reading of
    // 0.6 means one tick; had the second move played too, it would be 1.2.
    EXPECT_NEAR(TickOutput(), 0.6f, 1e-6f);  // one tick at the slider volume
    // The cooldown counts from the last tick that played. If the refused move at 0.05 s had
    // restarted it, this one would come only 0.02 s later and be refused as well.
    SliderAt("Music")->SetValue(0.7f);  // 0.07 s after the first: plays
    Frames(1, 0.01);
    EXPECT_NEAR(TickOutput(), 1.2f, 1e-6f);  // two overlapping ticks
}

TEST_F(SettingsTest, LowMemoryDevicesAreLockedWithoutTouchingTheStoredChoices) {
    // The limit is inclusive: 4096 MB is locked and 4097 MB is not.
    for (int mb : {4096, 4097}) {
        SCOPED_TRACE(mb);
        // Preferences outlive RestartWorld, and the direct handler call at the end of a round
        // changes the graphics level, so each round stores both choices afresh.
        Preferences::SetInt("SETTINGS_GFX_01", 2);
        Preferences::SetInt("SETTINGS_RES_SCALE_LEVEL_01", 4);
        DeviceProfile p = DeviceLike("GenericAndroid6GB");
        p.systemMemoryMB = mb;
        ScopedDevice device(p);
        // Drops the lines of the previous round; otherwise the low-memory message of the 4096
        // round would still be found in the 4097 one.
        log().Clear();
        SettingsHandler* h = Boot();
        const bool locked = mb == 4096;
        EXPECT_EQ(SettingsHandler::IsGraphicsLockedByRam(), locked);
        EXPECT_EQ(log().Contains("Low RAM device detected (4096MB). Locking graphics to LOW."), locked);
        // The lock applies the lowest levels, quality 0 and 50% of 2400 = 1200, while the stored 2
        // and 4 stay as they were. The frame-rate slider is not part of the lock.
        EXPECT_EQ(QualitySettings::GetQualityLevel(), locked ? 0 : 2);
        EXPECT_EQ(Screen::width(), locked ? 1200 : 2400);
        EXPECT_FLOAT_EQ(SliderAt("Gfx")->value(), locked ? 0.0f : 2.0f);
        EXPECT_EQ(SliderAt("Gfx")->interactable, !locked);
        EXPECT_EQ(SliderAt("Res")->interactable, !locked);
        EXPECT_TRUE(SliderAt("Fps")->interactable);
        EXPECT_EQ(Preferences::GetInt("SETTINGS_GFX_01"), 2);
        EXPECT_EQ(Preferences::GetInt("SETTINGS_RES_SCALE_LEVEL_01"), 4);
        // The handlers still work if called.
        h->OnGraphicsSliderChanged(1);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
        // Ends this round's world, handler included, so that the next Boot can load its scene as a
        // first scene again.
        RestartWorld();
    }
}

TEST_F(SettingsTest, StoredLevelsOutOfRangeAreClampedSoEngineListenersAndPanelAgree) {
    // Each value lies outside its range and goes to the nearer end: 7 becomes graphics level 2, -1
    // becomes frame-rate level 0 (30), and 99 becomes resolution level 4, the full 1920 of the
    // default device.
    Preferences::SetInt("SETTINGS_GFX_01", 7);
    Preferences::SetInt("SETTINGS_FPS_LEVEL_01", -1);
    Preferences::SetInt("SETTINGS_RES_SCALE_LEVEL_01", 99);
    SettingsHandler* h = Boot();
    EXPECT_EQ(h->CurrentGraphicsLevel(), 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_EQ(TextAt("FpsValue"), "30");
    EXPECT_EQ(Screen::width(), 1920);
    // Applied levels reach the listeners; the slider handlers clamp what they get.
    std::vector<int> applied;
    // Added after the boot, so the level applied while waking is not in the list. The two calls
    // below give 0 for -3, by clamping, and 2 for 1.5, by rounding the half to even.
    h->OnGraphicsLevelApplied.Add([&](int level) { applied.push_back(level); });
    h->OnGraphicsSliderChanged(-3.0f);
    h->OnGraphicsSliderChanged(1.5f);
    EXPECT_EQ(applied, (std::vector<int>{0, 2}));
    EXPECT_EQ(Preferences::GetInt("SETTINGS_GFX_01"), 2);
}

TEST_F(SettingsTest, ASecondHandlerInALaterSceneLeavesTheFirstUntouched) {
    SettingsHandler* first = Boot();
    SliderAt("Music")->SetValue(0.5f);
    // The later scene holds a complete second handler with its own panel, under the same object
    // names as the first.
    SceneJson("Later", SettingsScene());
    SceneManager::LoadAsync("Later");
    Frames(5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Later");
    EXPECT_EQ(SettingsHandler::Instance.get(), first);
    // The newcomer goes away together with its panel. The panel search passes true because the
    // surviving panel is hidden and an active-only search would miss it.
    EXPECT_EQ(world().FindObjectsByType<SettingsHandler>().size(), 1u);
    EXPECT_EQ(world().FindObjectsByType<SettingsUI>(true).size(), 1u);
    EXPECT_FLOAT_EQ(first->settingsUI->musicSlider->value(), 0.5f);
    // Opening a link: only a non-blank one.
    first->OpenSupport();
    EXPECT_EQ(Application::openedUrls().size(), 1u);
    first->supportUrl = "  ";
    first->OpenSupport();
    EXPECT_EQ(Application::openedUrls().size(), 1u);
}

}  // namespace
