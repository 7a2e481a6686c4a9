// Terrain detail presets: the values per graphics level, without a settings handler, on a
// low-memory device, following the graphics slider (also paused), a designer's terrain list, and
// one subscription across disable and enable.
#include <gtest/gtest.h>

#include <array>

#include "Platform/Terrain/Terrain.h"
#include "Scripts/Shell/GameplaySettingsApplier.h"
#include "Scripts/Shell/SettingsHandler.h"
#include "Support/DeviceHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using Preset = GameplaySettingsApplier::TerrainPreset;

namespace {

// Holds two terrains, one of them on an inactive object, so a test can tell whether the applier
// reaches terrains that are switched off. Both exist before an applier is spawned, which matters
// because the applier gathers its list once and does not add later terrains.
class TerrainPresetTest : public testing_support::TestWorld {
protected:
    TerrainPresetTest() {
        near = Spawn<Terrain>("Near")->GetComponent<Terrain>();
        SceneObject* hidden = Spawn<Terrain>("Far");
        far = hidden->GetComponent<Terrain>();
        hidden->SetActive(false);
    }
    // Compares exactly, with no tolerance, and returns an AssertionResult so a failure names the
    // setting by index, as in "setting 2: 450 vs 900" for treeDistance. Both arrays must list the
    // fields in the same order, and the loop bound of 7 must grow with them.
    static ::testing::AssertionResult Shows(const Terrain* t, const Preset& p) {
        const float got[] = {t->detailObjectDistance,  t->detailObjectDensity, t->treeDistance,
                             t->treeBillboardDistance, t->treeCrossFadeLength, t->heightmapPixelError,
                             t->basemapDistance};
        const float want[] = {p.detailObjectDistance,  p.detailObjectDensity, p.treeDistance,
                              p.treeBillboardDistance, p.treeCrossFadeLength, p.heightmapPixelError,
                              p.basemapDistance};
        for (int i = 0; i < 7; ++i)
            if (got[i] != want[i])
                return ::testing::AssertionFailure()
                       << "setting " << i << ": " << got[i] << " vs " << want[i];
        if (t->drawInstanced != p.drawInstanced) return ::testing::AssertionFailure() << "drawInstanced";
        return ::testing::AssertionSuccess();
    }
    // Spawns a new applier on each call, so a test calls it once, after the terrains and any
    // settings handler it needs are in place.
    GameplaySettingsApplier* Applier() {
        return Spawn<GameplaySettingsApplier>("Applier")->GetComponent<GameplaySettingsApplier>();
    }

    Terrain* near = nullptr;
    Terrain* far = nullptr;
};

TEST(TerrainPresetValues, LowMediumHighAndTheFieldDefaults) {
    struct Case {
        Preset preset;
        std::array<float, 7> values;  // distances, density, pixel error in field order
    } cases[] = {{Preset::LowDefault(), {30, 0.3f, 200, 60, 10, 12, 200}},
                 {Preset::MediumDefault(), {70, 0.6f, 450, 120, 25, 8, 600}},
                 {Preset::HighDefault(), {140, 1.0f, 900, 250, 45, 5, 1200}},
                 {Preset{}, {140, 1.0f, 900, 250, 45, 5, 1200}}};
    for (const Case& k : cases) {
        const Preset& p = k.preset;
        // The order here must match the literal rows above: 450 in the medium row is treeDistance
        // because it stands third in both.
        const std::array<float, 7> got = {
            p.detailObjectDistance, p.detailObjectDensity, p.treeDistance,   p.treeBillboardDistance,
            p.treeCrossFadeLength,  p.heightmapPixelError, p.basemapDistance};
        EXPECT_EQ(got, k.values);
        EXPECT_TRUE(p.drawInstanced);
    }
    // This applier belongs to no world, so only its field initialisers have run. One value is
    // probed per preset, and each is found at that level alone: 12 for low, 600 for medium, 900
    // for high.
    GameplaySettingsApplier defaults;
    EXPECT_EQ(defaults.lowTerrain.heightmapPixelError, 12.0f);
    EXPECT_EQ(defaults.mediumTerrain.basemapDistance, 600.0f);
    EXPECT_EQ(defaults.highTerrain.treeDistance, 900.0f);
}

TEST_F(TerrainPresetTest, WithoutAHandlerTheHighPresetReachesEveryTerrainOnce) {
    GameplaySettingsApplier* a = Applier();
    // With no handler to ask, the level is 2, which selects the high preset.
    EXPECT_EQ(a->activeGraphicsLevel, 2);
    EXPECT_TRUE(Shows(near, Preset::HighDefault()));
    EXPECT_TRUE(Shows(far, Preset::HighDefault())) << "inactive terrains are gathered too";
    EXPECT_EQ(a->terrains.size(), 2u);
    // Terrains made later are not added to the gathered list.
    Terrain* late = Spawn<Terrain>("Late")->GetComponent<Terrain>();
    // Enabling applies the preset again, but to the list gathered the first time. The size stays 2
    // and the late terrain keeps its own values.
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(a->terrains.size(), 2u);
    EXPECT_FALSE(Shows(late, Preset::HighDefault()));
    // A destroyed terrain in the list is passed over.
    world().DestroyImmediate(near->sceneObject());
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(Shows(far, Preset::HighDefault()));
}

TEST_F(TerrainPresetTest, LowMemoryDevicesGetTheLowPreset) {
    // The device is set before the handler is spawned, and no slider is moved, so level 0 comes
    // from the device alone.
    testing_support::ScopedDevice device("GenericAndroid4GB");
    Spawn<SettingsHandler>("Settings");
    GameplaySettingsApplier* a = Applier();
    EXPECT_EQ(a->activeGraphicsLevel, 0);
    EXPECT_TRUE(Shows(near, Preset::LowDefault()));
}

TEST_F(TerrainPresetTest, TheGraphicsSliderChangesTheTerrainAtOnceEvenPaused) {
    SettingsHandler* h = Spawn<SettingsHandler>("Settings")->GetComponent<SettingsHandler>();
    // The slider moves before the applier exists, so the applier has to read the handler's current
    // level when enabled instead of waiting for the next event.
    h->OnGraphicsSliderChanged(2);
    GameplaySettingsApplier* a = Applier();
    EXPECT_TRUE(Shows(near, Preset::HighDefault()));
    // From here game time stands still. No frame runs between a slider change and its checks
    // either, so the values must be written within the event call itself.
    world().SetTimeScale(0);
    Frames(1);
    struct Step {
        int level;
        Preset preset;
    } steps[] = {{1, Preset::MediumDefault()}, {0, Preset::LowDefault()}, {2, Preset::HighDefault()}};
    // The applier starts at level 2, so the order 1, 0, 2 makes each step a real change of preset.
    for (const Step& s : steps) {
        h->OnGraphicsSliderChanged(static_cast<float>(s.level));
        EXPECT_EQ(a->activeGraphicsLevel, s.level);
        EXPECT_TRUE(Shows(near, s.preset)) << s.level;
        EXPECT_TRUE(Shows(far, s.preset)) << s.level;
    }
    // Any level other than 0 and 1 is high.
    for (int level : {-1, 3, 7}) {
        // Raised straight on the event, so the level reaches the applier without passing through
        // the handler's slider code.
        h->OnGraphicsLevelApplied.Raise(level);
        EXPECT_TRUE(Shows(near, Preset::HighDefault())) << level;
    }
}

TEST_F(TerrainPresetTest, ADesignerListIsUsedUnchangedAndDesignerPresetsApply) {
    SceneObject* o = world().CreateObject("Applier");
    // The object stays inactive while the list and the preset are filled in, so the applier finds
    // both when it is first enabled. On an active object it would gather every terrain first.
    o->SetActive(false);
    auto* a = o->AddComponent<GameplaySettingsApplier>();
    a->terrains = {Ref<Terrain>(far)};
    a->highTerrain.treeDistance = 1234;
    o->SetActive(true);
    EXPECT_EQ(far->treeDistance, 1234.0f);
    // The near terrain is not in the designer's list, so it keeps its own settings, and the list
    // is not topped up with it.
    EXPECT_FALSE(Shows(near, Preset::HighDefault()));
    EXPECT_EQ(a->terrains.size(), 1u);
}

TEST_F(TerrainPresetTest, DisableAndEnableLeaveExactlyOneSubscription) {
    SettingsHandler* h = Spawn<SettingsHandler>("Settings")->GetComponent<SettingsHandler>();
    // Counts are taken relative to this one, so the test does not depend on how many other
    // listeners the handler has.
    const size_t before = h->OnGraphicsLevelApplied.Count();
    GameplaySettingsApplier* a = Applier();
    EXPECT_EQ(h->OnGraphicsLevelApplied.Count(), before + 1);
    a->SetEnabled(false);
    EXPECT_EQ(h->OnGraphicsLevelApplied.Count(), before);
    // This change goes unheard: the terrain keeps the medium values it got when the applier was
    // enabled at level 1.
    h->OnGraphicsSliderChanged(0);
    EXPECT_TRUE(Shows(near, Preset::MediumDefault()))
        << "not listening while disabled (level 1 when enabled)";
    // Subscribing again is not enough after a missed change. The applier must also read the level,
    // now 0, to catch up.
    a->SetEnabled(true);
    EXPECT_EQ(h->OnGraphicsLevelApplied.Count(), before + 1);
    EXPECT_TRUE(Shows(near, Preset::LowDefault())) << "enabling re-applies the current level";
    // Destroying the object must drop the subscription too, or the handler would go on calling an
    // applier that is gone.
    world().DestroyImmediate(a->sceneObject());
    EXPECT_EQ(h->OnGraphicsLevelApplied.Count(), before);
}

}  // namespace
