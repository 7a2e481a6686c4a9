// Adaptive frame rate and resolution against scripted frame-time series on the fixed clock: steps
// down and the floor, the trigger ratio, holding, steps back up with the quality restored, the
// revert (the player's resolution and vertical sync), the target in force, and the off switch.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/App/Application.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Quality/QualitySettings.h"
#include "Platform/Quality/Screen.h"
#include "Scripts/Shell/GameplayAdaptiveFpsAndResolution.h"
#include "Support/DeviceHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

struct Quality {
    float shadow;
    int mip, maxLod;
    float bias;
    int aa, vsync;
};
Quality Now() {
    return {QualitySettings::shadowDistance(),  QualitySettings::globalTextureMipmapLimit(),
            QualitySettings::maximumLODLevel(), QualitySettings::lodBias(),
            QualitySettings::antiAliasing(),    QualitySettings::vSyncCount()};
}
// The engine's quality values are `q` again, with this vertical-sync count.
void ExpectQuality(const Quality& q, int vsync) {
    Quality now = Now();
    EXPECT_EQ(now.shadow, q.shadow);
    EXPECT_EQ(now.mip, q.mip);
    EXPECT_EQ(now.maxLod, q.maxLod);
    EXPECT_EQ(now.bias, q.bias);
    EXPECT_EQ(now.aa, q.aa);
    EXPECT_EQ(now.vsync, vsync);
}

class AdaptiveFpsTest : public testing_support::TestWorld {
protected:
    // The desktop profile: 1920 x 1080 at the high quality level (shadows 70, bias 1, AA 2).
    GameplayAdaptiveFpsAndResolution* Make(
        const std::function<void(GameplayAdaptiveFpsAndResolution&)>& setup = {}) {
        SceneObject* o = world().CreateObject("Adaptive");
        o->SetActive(false);
        auto* c = o->AddComponent<GameplayAdaptiveFpsAndResolution>();
        if (setup) setup(*c);
        o->SetActive(true);
        return c;
    }
    // Runs frames at a steady rate for about `seconds` of real time.
    void RunAt(double fps, double seconds) {
        Frames(static_cast<int>(std::lround(seconds * fps)), 1.0 / fps);
    }
    static void ExpectScreen(int w, int h) {
        EXPECT_EQ(Screen::width(), w);
        EXPECT_EQ(Screen::height(), h);
    }
};

TEST_F(AdaptiveFpsTest, SteadyLowRateStepsDownEveryTwoSecondsToTheFloorWithQualityExtras) {
    GameplayAdaptiveFpsAndResolution* c = Make();
    EXPECT_EQ(Application::targetFrameRate(), 60) << "frame-rate level 1 when nothing is stored";
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    struct Step {
        double until;
        float scale;
        int w, h;
    } steps[] = {{1.5, 1.0f, 1920, 1080}, {2.5, 0.9f, 1728, 972}, {4.5, 0.8f, 1536, 864},
                 {6.5, 0.7f, 1344, 756},  {8.5, 0.6f, 1152, 648}, {14.0, 0.6f, 1152, 648}};
    double t = 0;
    for (const Step& s : steps) {
        RunAt(50, s.until - t);
        t = s.until;
        EXPECT_NEAR(c->currentScale(), s.scale, 1e-4f) << "at " << s.until << " s";
        ExpectScreen(s.w, s.h);
        if (s.scale == 0.9f) {
            Quality q = Now();
            EXPECT_FLOAT_EQ(q.shadow, 63.0f);
            EXPECT_EQ(q.mip, 1);
            EXPECT_EQ(q.maxLod, 1);
            EXPECT_FLOAT_EQ(q.bias, 0.92f);
            EXPECT_EQ(q.aa, 0);
        }
    }
    Quality q = Now();  // k = 4
    EXPECT_NEAR(q.shadow, 70.0f * 0.6561f, 1e-3f);
    EXPECT_EQ(q.mip, 3);
    EXPECT_EQ(q.maxLod, 2);
    EXPECT_NEAR(q.bias, 0.7164f, 1e-4f);
}

TEST_F(AdaptiveFpsTest, TriggerRatioAndAComfortableWindowBetweenLowOnes) {
    struct Case {
        double fps;
        bool steps;
    } cases[] = {{55.3, false}, {55.1, true}};
    for (const Case& k : cases) {
        GameplayAdaptiveFpsAndResolution* c = Make();
        RunAt(k.fps, 2.5);
        EXPECT_EQ(c->currentScale() < 1.0f, k.steps) << k.fps;
        world().DestroyImmediate(c->sceneObject());
    }
    // Low, comfortable, low: the count of low time starts again, so no step by 3.5 s.
    GameplayAdaptiveFpsAndResolution* c = Make();
    RunAt(50, 1.1);
    RunAt(60, 1.0);
    RunAt(50, 1.4);
    EXPECT_EQ(c->currentScale(), 1.0f);
    RunAt(50, 1.0);
    EXPECT_NEAR(c->currentScale(), 0.9f, 1e-4f);
}

TEST_F(AdaptiveFpsTest, HoldsWhileTheRateIsFineAndStepsBackUpWhenAllowed) {
    Quality before = Now();
    GameplayAdaptiveFpsAndResolution* c =
        Make([](GameplayAdaptiveFpsAndResolution& a) { a.allowUpscaleBack = true; });
    RunAt(50, 4.5);
    EXPECT_NEAR(c->currentScale(), 0.8f, 1e-4f);
    RunAt(62, 10.0);  // fine but not comfortable (ratio 1.03): holds
    EXPECT_NEAR(c->currentScale(), 0.8f, 1e-4f);
    RunAt(100, 6.5);  // comfortable for 6 s: one step up
    EXPECT_NEAR(c->currentScale(), 0.9f, 1e-4f);
    ExpectScreen(1728, 972);
    EXPECT_EQ(Now().mip, before.mip + 1);
    RunAt(100, 6.0);
    EXPECT_NEAR(c->currentScale(), 1.0f, 1e-4f);
    ExpectScreen(1920, 1080);
    ExpectQuality(before, 0);  // vertical sync stays off while the controller runs
}

TEST_F(AdaptiveFpsTest, DisablingRevertsResolutionQualityAndTheVerticalSyncFoundAtEnable) {
    QualitySettings::SetVSyncCount(1);
    Quality before = Now();
    GameplayAdaptiveFpsAndResolution* c = Make();
    RunAt(50, 4.5);
    ExpectScreen(1536, 864);
    c->SetEnabled(false);
    ExpectScreen(1920, 1080);
    ExpectQuality(before, 1);

    // Enabling again starts from scale 1 and keeps the quality values taken the first time.
    QualitySettings::SetShadowDistance(5.0f);
    c->SetEnabled(true);
    EXPECT_EQ(c->currentScale(), 1.0f);
    RunAt(50, 2.5);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), before.shadow * 0.9f);
    c->SetEnabled(false);
    EXPECT_EQ(QualitySettings::shadowDistance(), before.shadow);
}

TEST_F(AdaptiveFpsTest, AResolutionChosenMeanwhileIsKeptAtTheRevert) {
    GameplayAdaptiveFpsAndResolution* c = Make();
    RunAt(50, 2.5);
    ExpectScreen(1728, 972);
    Screen::SetResolution(1280, 720, Screen::fullScreenMode());  // the settings panel
    c->SetEnabled(false);
    ExpectScreen(1280, 720);
}

TEST_F(AdaptiveFpsTest, FloorsOfTheScaledSize) {
    testing_support::ScopedDevice device([] {
        DeviceProfile p = testing_support::DeviceLike("Desktop");
        p.screenWidth = 1200;
        p.screenHeight = 540;
        return p;
    }());
    struct Case {
        float maxTotal;
        int w, h;
    } cases[] = {{0.4f, 720, 360}, {0.5f, 640, 360}};
    for (const Case& k : cases) {
        GameplayAdaptiveFpsAndResolution* c =
            Make([&](GameplayAdaptiveFpsAndResolution& a) { a.maxTotalDownscale = k.maxTotal; });
        RunAt(50, 14.0);
        ExpectScreen(k.w, k.h);
        c->SetEnabled(false);
        ExpectScreen(1200, 540);
        world().DestroyImmediate(c->sceneObject());
    }
}

TEST_F(AdaptiveFpsTest, ComparesWithTheTargetInForceWhenItEvaluates) {
    // The player picks 30 in the settings panel after the controller took 60: 40 fps is fine.
    GameplayAdaptiveFpsAndResolution* c = Make();
    Application::SetTargetFrameRate(30);
    RunAt(40, 10.0);
    EXPECT_EQ(c->currentScale(), 1.0f);
    EXPECT_EQ(c->targetFps(), 30);
    world().DestroyImmediate(c->sceneObject());

    // Not applying the stored level: the engine's 30 is the target, not a fixed 60.
    Preferences::SetInt("SETTINGS_FPS_LEVEL_01", 3);
    c = Make([](GameplayAdaptiveFpsAndResolution& a) { a.applySelectedFpsOnStart = false; });
    RunAt(40, 10.0);
    EXPECT_EQ(c->currentScale(), 1.0f);
    world().DestroyImmediate(c->sceneObject());

    // Stored levels outside 0..3 are bounded: -1 gives 30, 9 gives 120.
    for (auto [level, fps] : {std::pair{-1, 30}, std::pair{9, 120}, std::pair{2, 90}}) {
        Preferences::SetInt("SETTINGS_FPS_LEVEL_01", level);
        c = Make();
        EXPECT_EQ(Application::targetFrameRate(), fps) << level;
        world().DestroyImmediate(c->sceneObject());
    }
}

TEST_F(AdaptiveFpsTest, SwitchedOffItChangesAndRevertsNothing) {
    QualitySettings::SetVSyncCount(2);
    Application::SetTargetFrameRate(45);
    GameplayAdaptiveFpsAndResolution* c =
        Make([](GameplayAdaptiveFpsAndResolution& a) { a.enableAdaptive = false; });
    RunAt(20, 6.0);
    EXPECT_EQ(c->currentScale(), 1.0f);
    EXPECT_EQ(Application::targetFrameRate(), 45);
    EXPECT_EQ(QualitySettings::vSyncCount(), 2);
    Screen::SetResolution(1000, 600, Screen::fullScreenMode());
    QualitySettings::SetShadowDistance(12.0f);
    c->SetEnabled(false);
    ExpectScreen(1000, 600);
    EXPECT_EQ(QualitySettings::shadowDistance(), 12.0f);
    EXPECT_EQ(QualitySettings::vSyncCount(), 2);
}

TEST_F(AdaptiveFpsTest, MeasuringGoesOnWhileThePauseHoldsGameTime) {
    GameplayAdaptiveFpsAndResolution* c = Make();
    world().SetTimeScale(0);
    RunAt(50, 2.5);
    EXPECT_NEAR(c->currentScale(), 0.9f, 1e-4f);
}

}  // namespace
