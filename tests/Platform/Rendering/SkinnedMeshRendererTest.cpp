// Blend shapes by name and their weights; the layer table.
#include <gtest/gtest.h>

#include <limits>

#include "Platform/Rendering/LayerMask.h"
#include "Platform/Rendering/SkinnedMeshRenderer.h"
#include "Support/MediaHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Checks blend shape weights, which a renderer stores by index while its mesh supplies the names
// and the number of shapes. Another test loads such a mesh from the assets folder. The layer test
// needs no world: it works on one static table that maps names to layer numbers and mask bits, so
// it frees the layer it named before it ends.
class SkinnedMeshRendererTest : public testing_support::TestWorld {};

TEST_F(SkinnedMeshRendererTest, BlendShapeIndexByNameAndClampedWeights) {
    auto* face = Spawn<SkinnedMeshRenderer>("Face")->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(face->GetBlendShapeIndex("Smile"), -1);  // no mesh yet
    // Without a mesh there is no shape 0, so the weight is dropped and reads as 0.
    face->SetBlendShapeWeight(0, 50.0f);
    EXPECT_EQ(face->GetBlendShapeWeight(0), 0.0f);

    face->sharedMesh = Mesh::Create("Test/Face", {"Close_Eyes", "Open_Mouth", "Smile"});
    EXPECT_EQ(face->sharedMesh->GetBlendShapeIndex("Smile"), 2);
    EXPECT_EQ(face->GetBlendShapeIndex("Open_Mouth"), 1);
    EXPECT_EQ(face->GetBlendShapeIndex("Evil_Brows"), -1);
    EXPECT_EQ(face->GetBlendShapeIndex(""), -1);
    EXPECT_EQ(face->sharedMesh->GetBlendShapeName(1), "Open_Mouth");
    // Index 3 is one past the last of the three shapes and gives an empty name.
    EXPECT_EQ(face->sharedMesh->GetBlendShapeName(3), "");

    // The cases run in order on the same renderer. Weights are clamped to 0..100, so shape 2 goes
    // from 42.5 to 100 (set 150) and then to 0 (set -5).
    struct Case {
        int index;
        float set;
        float read;
    } cases[] = {
        {2, 42.5f, 42.5f},
        {2, 150.0f, 100.0f},
        {2, -5.0f, 0.0f},
        {0, 100.0f, 100.0f},
        {1, std::numeric_limits<float>::quiet_NaN(), 0.0f},  // ignored
        {3, 50.0f, 0.0f},                                    // no such shape
        {-1, 50.0f, 0.0f},
    };
    for (const Case& c : cases) {
        face->SetBlendShapeWeight(c.index, c.set);
        EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(c.index), c.read) << c.index << " set " << c.set;
    }
    // Designer wiring reaches the setter by name.
    const MethodInfo* m = TypeOf<SkinnedMeshRenderer>()->FindMethod("SetBlendShapeWeight", 2);
    ASSERT_TRUE(m);
    // The values match the parameters in order, int index and then float weight. The null result
    // pointer is fine for a setter that returns nothing.
    Value args[] = {Value(1), Value(30.0f)};
    EXPECT_TRUE(m->invoke(face, args, nullptr));
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(1), 30.0f);
}

TEST_F(SkinnedMeshRendererTest, MeshesComeFromTheAssetsFolder) {
    testing_support::TempAssetsFolder assets;
    // The lookup name is the path below Meshes without ".mesh.json", so subfolders are part of it.
    assets.Write("Meshes/Heads/Npc.mesh.json", std::string(R"({"blendShapes": ["Blink", "Jaw"]})"));
    assets.Write("Meshes/Bad.mesh.json", std::string(R"({"blendShapes": [1]})"));
    auto mesh = Mesh::Find("Heads/Npc");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->blendShapeCount(), 2);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Jaw"), 1);
    EXPECT_FALSE(Mesh::Find("Bad"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "is damaged"));
}

// Names match exactly, including case: "default" is not "Default". The empty name finds nothing,
// even though layer 3 has no name.
TEST(LayerMaskTest, TableLookupsAndMasks) {
    struct Case {
        const char* name;
        int layer;
    } builtIn[] = {{"Default", 0},
                   {"TransparentFX", 1},
                   {"Ignore Raycast", 2},
                   {"Water", 4},
                   {"UI", 5},
                   {"NoSuchLayer", -1},
                   {"", -1},
                   {"default", -1}};
    for (const Case& c : builtIn) EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    // Layers run from 0 to 31. Numbers outside that range read as an empty name.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");

    EXPECT_TRUE(LayerMask::SetLayerName(12, "Enemies"));
    EXPECT_FALSE(LayerMask::SetLayerName(5, "Menus"));  // built in
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Far"));
    EXPECT_EQ(LayerMask::NameToLayer("Enemies"), 12);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    // The unknown name adds no bit and does not spoil the rest: 1 + 32 + 4096 = 4129.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "Enemies", "NoSuchLayer"}),
              (1 << 0) | (1 << 5) | (1 << 12));
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Water"}), 1 << 4);
    // -1 has all 32 bits set, so layer 31 is in it. Layer 32 has no bit and must give false.
    EXPECT_TRUE(LayerMask::Contains(-1, 31));
    EXPECT_FALSE(LayerMask::Contains(~(1 << 7), 7));
    EXPECT_FALSE(LayerMask::Contains(-1, 32));

    // A mask field takes the bits, a layer name or a list of names.
    LayerMask m;
    EXPECT_TRUE(ValueTraits<LayerMask>::From(Value(-1), m));
    EXPECT_EQ(static_cast<int>(m), -1);
    EXPECT_TRUE(ValueTraits<LayerMask>::From(Value::MakeList({Value("UI"), Value("Enemies")}), m));
    EXPECT_EQ(m.value, (1 << 5) | (1 << 12));
    EXPECT_FALSE(ValueTraits<LayerMask>::From(Value("NoSuchLayer"), m));
    EXPECT_EQ(TypeOf<LayerMask>()->kind, TypeKind::Int);
    // An empty name frees layer 12 again. The table is static, so "Enemies" would otherwise remain
    // for later tests in the same process.
    EXPECT_TRUE(LayerMask::SetLayerName(12, ""));
    EXPECT_EQ(LayerMask::NameToLayer("Enemies"), -1);
}

}  // namespace
