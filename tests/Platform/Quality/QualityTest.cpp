// Quality levels, screen and device facts, all following the device profile.
#include <gtest/gtest.h>

#include "Platform/App/Application.h"
#include "Platform/Quality/DeviceProfiles.h"
#include "Platform/Quality/QualitySettings.h"
#include "Platform/Quality/Screen.h"
#include "Platform/Quality/SystemInfo.h"
#include "Support/DeviceHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::ScopedDevice;

namespace {

// Checks that memory, platform, screen size, refresh rate and starting quality level come from the
// selected device profile, and that values set by hand give way to a new level, device or world. A
// ScopedDevice selects a profile for the length of its scope, and the tests then read the results
// through static calls. Those calls share one global state, so the order of steps within a test
// matters. The fixture supplies the log, the frames and the world that RestartWorld replaces.
class QualityTest : public testing_support::TestWorld {};

TEST_F(QualityTest, EveryProfileDrivesScreenMemoryPlatformAndStartingLevel) {
    struct Case {
        const char* model;
        RuntimePlatform platform;
        int memory, width, height;
        double hz;
        int level;
    };
    // Memory alone does not decide the starting level: with 4096 MB the Android profile starts at
    // 0 and the iPhone at 1.
    const Case cases[] = {
        {"Desktop", RuntimePlatform::LinuxPlayer, 16384, 1920, 1080, 60, 2},
        {"GenericAndroid6GB", RuntimePlatform::Android, 6144, 2400, 1080, 90, 1},
        {"GenericAndroid4GB", RuntimePlatform::Android, 4096, 1600, 720, 60, 0},
        {"iPhone14,5", RuntimePlatform::IPhonePlayer, 4096, 2532, 1170, 60, 1},
        {"iPhone15,2", RuntimePlatform::IPhonePlayer, 6144, 2556, 1179, 120, 2},
    };
    // A profile added to the table fails here until it gets a row of its own. Only the count is
    // compared, not the order.
    ASSERT_EQ(DeviceProfiles::All().size(), std::size(cases));
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the checks below read this profile without running a
        // frame.
        ScopedDevice device(c.model);
        SCOPED_TRACE(c.model);
        EXPECT_EQ(SystemInfo::deviceModel(), c.model);
        EXPECT_FALSE(SystemInfo::operatingSystem().empty());
        EXPECT_EQ(Application::platform(), c.platform);
        EXPECT_EQ(SystemInfo::systemMemorySize(), c.memory);
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        EXPECT_EQ(Screen::currentResolution().width, c.width);
        EXPECT_DOUBLE_EQ(Screen::currentResolution().refreshRateRatio.value(), c.hz);
        EXPECT_TRUE(Screen::fullScreen());
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    }
    // The guard put the default back.
    EXPECT_EQ(SystemInfo::deviceModel(), "Desktop");
    EXPECT_EQ(Screen::width(), 1920);
}

TEST_F(QualityTest, UnknownOrMiscasedModelsKeepTheCurrentProfile) {
    // Starting from a phone rather than the default shows that a failed Select keeps the current
    // profile instead of falling back to "Desktop".
    ScopedDevice phone("iPhone14,5");
    // The first name differs from a real model only in the case of one letter, so matching must be
    // exact.
    for (const char* model : {"iphone14,5", "Pixel", ""}) {
        EXPECT_FALSE(DeviceProfiles::Select(model)) << model;
        EXPECT_EQ(SystemInfo::deviceModel(), "iPhone14,5");
    }
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "Unknown device model \"Pixel\""));
}

TEST_F(QualityTest, LevelsSetTheirValuesAndSingleSettersHoldUntilTheNextLevel) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    struct Case {
        int asked, level;
        float shadow, bias;
        int mip, aa;
    };
    // The last two rows ask for levels outside 0 to 2 and get the nearest one: -1 gives 0 and 7
    // gives 2.
    for (const Case& c : {Case{0, 0, 20, 0.4f, 1, 0}, Case{1, 1, 40, 0.7f, 0, 0}, Case{2, 2, 70, 1.0f, 0, 2},
                          Case{-1, 0, 20, 0.4f, 1, 0}, Case{7, 2, 70, 1.0f, 0, 2}}) {
        QualitySettings::SetQualityLevel(c.asked, true);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level) << c.asked;
        EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), c.shadow) << c.asked;
        EXPECT_FLOAT_EQ(QualitySettings::lodBias(), c.bias) << c.asked;
        EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), c.mip) << c.asked;
        EXPECT_EQ(QualitySettings::antiAliasing(), c.aa) << c.asked;
        EXPECT_EQ(QualitySettings::vSyncCount(), 0) << c.asked;
        EXPECT_EQ(QualitySettings::maximumLODLevel(), 0) << c.asked;
    }
    // The loop ended on level 2. The values read back below differ from what that level set, for
    // example 12.5 against 70, so they can only come from these setters.
    QualitySettings::SetShadowDistance(12.5f);
    QualitySettings::SetLodBias(0.25f);
    QualitySettings::SetMaximumLODLevel(2);
    QualitySettings::SetGlobalTextureMipmapLimit(3);
    QualitySettings::SetAntiAliasing(0);
    QualitySettings::SetVSyncCount(1);
    // Running frames shows that nothing reapplies the level's values as time passes.
    Frames(2);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 12.5f);
    EXPECT_FLOAT_EQ(QualitySettings::lodBias(), 0.25f);
    EXPECT_EQ(QualitySettings::maximumLODLevel(), 2);
    EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 3);
    EXPECT_EQ(QualitySettings::vSyncCount(), 1);
    // Choosing a level overwrites the single settings: the shadow distance goes from 12.5 to 40
    // and the vSync count from 1 to 0.
    QualitySettings::SetQualityLevel(1);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 40.0f);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
}

TEST_F(QualityTest, SetResolutionKeepsOrChangesTheRefreshRateAndRefusesEmptySizes) {
    ScopedDevice phone("GenericAndroid6GB");
    Screen::SetResolution(1920, 864, Screen::fullScreenMode(), Screen::currentResolution().refreshRateRatio);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 864);
    EXPECT_DOUBLE_EQ(Screen::currentResolution().refreshRateRatio.value(), 90.0);
    // Without a rate argument the current 90 Hz stays, even though the size and the mode change.
    Screen::SetResolution(1200, 540, FullScreenMode::Windowed);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_DOUBLE_EQ(Screen::currentResolution().refreshRateRatio.value(), 90.0);
    // The rate is a fraction: 60000 / 1001 is about 59.94 Hz.
    Screen::SetResolution(1200, 540, FullScreenMode::FullScreenWindow, RefreshRate{60000, 1001});
    EXPECT_NEAR(Screen::currentResolution().refreshRateRatio.value(), 59.94, 0.001);
    // One bad side is enough to refuse the whole call, be it zero or negative, and the size stays
    // at 1200 by 540.
    for (auto [w, h] : {std::pair{0, 540}, std::pair{1200, -1}}) {
        Screen::SetResolution(w, h, FullScreenMode::FullScreenWindow);
        EXPECT_EQ(Screen::width(), 1200);
        EXPECT_EQ(Screen::height(), 540);
    }
    EXPECT_EQ(log().Count("refused"), 2);
}

TEST_F(QualityTest, EachWorldAndEachDeviceSwitchStartsFromTheProfile) {
    // The default profile starts at level 2 and 1920 wide, so both changes would show if they
    // outlived the restart.
    QualitySettings::SetQualityLevel(0);
    Screen::SetResolution(800, 600, FullScreenMode::Windowed);
    RestartWorld();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::FullScreenWindow);

    // A custom device outside the table, chosen while the world runs.
    DeviceProfile tiny = testing_support::DeviceLike("GenericAndroid4GB");
    tiny.model = "SmallPhone";
    // One more than the 4096 of the profile it was copied from, so the check below can tell the
    // two apart.
    tiny.systemMemoryMB = 4097;
    tiny.screenWidth = 600;
    tiny.screenHeight = 300;
    // A size set by hand just before the switch must give way to the profile's 600.
    Screen::SetResolution(800, 600, FullScreenMode::Windowed);
    ScopedDevice device(tiny);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 4097);
    EXPECT_EQ(SystemInfo::deviceModel(), "SmallPhone");
    EXPECT_EQ(Screen::width(), 600);
    // The restarted world stood at level 2, so 0 shows that the switch set the level again.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

}  // namespace
