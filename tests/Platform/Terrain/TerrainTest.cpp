// Terrain detail settings: reachable by name and found in the scene, inactive ones included.
#include <gtest/gtest.h>

#include "Platform/Core/World.h"
#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Terrain/Terrain.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Covers terrain settings from two sides: the reflected field list of the type, and instances
// spawned into the test world, where a value written through reflection is read back from the
// plain member.
class TerrainTest : public testing_support::TestWorld {};

TEST_F(TerrainTest, DetailSettingsAreFieldsInOrderAndInactiveTerrainsAreFound) {
    const std::vector<std::string> expected = {
        "detailObjectDistance",  "detailObjectDensity", "treeDistance",
        "treeBillboardDistance", "treeCrossFadeLength", "treeMaximumFullLODCount",
        "heightmapPixelError",   "basemapDistance",     "drawInstanced"};
    // Compared as a sequence, so adding, renaming or reordering a reflected field fails here.
    std::vector<std::string> names;
    for (const FieldInfo& f : TypeOf<Terrain>()->fields) names.push_back(f.name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(TypeRegistry::Find("platform.Terrain"), TypeOf<Terrain>());

    SceneObject* a = Spawn<Terrain>("TerrainA");
    SceneObject* b = Spawn<Terrain>("TerrainB");
    b->SetActive(false);
    // The argument decides whether inactive objects count: false finds just TerrainA, true finds
    // both.
    EXPECT_EQ(world().FindObjectsByType<Terrain>(false).size(), 1u);
    ASSERT_EQ(world().FindObjectsByType<Terrain>(true).size(), 2u);

    Terrain* t = a->GetComponent<Terrain>();
    const FieldInfo* density = TypeOf<Terrain>()->FindField("detailObjectDensity");
    ASSERT_NE(density, nullptr);
    EXPECT_TRUE(density->set(t, Value(0.3f)));
    EXPECT_FLOAT_EQ(t->detailObjectDensity, 0.3f);
    // Nothing has written this field, so the check pins its default.
    EXPECT_FALSE(t->drawInstanced);
}

}  // namespace
