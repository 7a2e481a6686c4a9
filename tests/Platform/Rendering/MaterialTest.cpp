// Materials: properties from the shader's list, own copies versus shared materials, and loading
// shaders and materials from the assets folder.
#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Renderer.h"
#include "Support/MediaHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

std::shared_ptr<Shader> Standard() {
    return Shader::Create("Test/Standard", {"_MainTex", "_Color"});
}

TEST(MaterialPropertyTest, OnlyTheShadersPropertiesExist) {
    Material m(Standard(), "Body");
    EXPECT_TRUE(m.HasProperty("_MainTex"));
    EXPECT_FALSE(m.HasProperty("_BumpMap"));
    EXPECT_EQ(m.color(), (Color{1, 1, 1, 1}));  // a listed colour never set reads white
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);

    EXPECT_TRUE(m.SetTexture("_MainTex", "Bricks"));
    EXPECT_EQ(m.GetTexture("_MainTex"), Texture::Find("Bricks"));  // same name, same texture
    EXPECT_EQ(m.mainTexture()->name(), "Bricks");
    EXPECT_FALSE(m.SetTexture("_BumpMap", "Bricks"));
    EXPECT_EQ(m.GetTexture("_BumpMap"), nullptr);
    m.SetColor(Color{0.5f, 0.25f, 0, 1});
    EXPECT_EQ(m.GetColor("_Color"), (Color{0.5f, 0.25f, 0, 1}));
    EXPECT_FALSE(m.SetColor("_Tint", Color{1, 0, 0, 1}));
    EXPECT_EQ(m.GetColor("_Tint"), Color{});
    EXPECT_TRUE(m.SetTexture("_MainTex", ""));
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);

    Material none;
    EXPECT_FALSE(none.HasProperty("_Color"));
    EXPECT_FALSE(none.SetColor("_Color", Color{}));
}

TEST(MaterialPropertyTest, TheGamesShadersShipWithTheAssets) {
    for (const char* name : {"Standard", "Custom/ProjectorMultiply"}) {
        std::shared_ptr<Shader> s = Shader::Find(name);
        ASSERT_TRUE(s) << name;
        EXPECT_TRUE(s->HasProperty("_MainTex") && s->HasProperty("_Color")) << name;
    }
}

class MaterialTest : public testing_support::TestWorld {};

TEST_F(MaterialTest, OwnCopiesChangeOneRendererAndSharedMaterialsChangeAll) {
    auto shared = std::make_shared<Material>(Standard(), "Skin");
    auto* a = Spawn<MeshRenderer>("A")->GetComponent<Renderer>();
    auto* b = Spawn<MeshRenderer>("B")->GetComponent<Renderer>();
    a->sharedMaterials = {shared};
    b->SetSharedMaterial(shared);

    std::shared_ptr<Material> own = a->material();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Skin (Instance)");
    EXPECT_EQ(a->material(), own);        // made once
    EXPECT_EQ(a->sharedMaterial(), own);  // the slot now holds the copy
    EXPECT_TRUE(a->HasOwnMaterial(0));
    EXPECT_FALSE(b->HasOwnMaterial(0));

    own->SetColor(Color{1, 0, 0, 1});
    EXPECT_EQ(shared->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(b->sharedMaterial()->color(), (Color{1, 1, 1, 1}));

    b->sharedMaterial()->SetTexture("_MainTex", "Scales");
    auto* c = Spawn<MeshRenderer>("C")->GetComponent<Renderer>();
    c->SetSharedMaterial(shared);
    EXPECT_EQ(c->sharedMaterial()->mainTexture()->name(), "Scales");
    EXPECT_EQ(own->mainTexture(), nullptr);  // the copy was taken before

    // Several slots: each gets its own copy; an empty slot stays empty.
    auto* d = Spawn<MeshRenderer>("D")->GetComponent<Renderer>();
    d->sharedMaterials = {shared, nullptr, shared};
    std::vector<std::shared_ptr<Material>> mats = d->materials();
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_TRUE(mats[0] && mats[2] && mats[0] != mats[2] && mats[0] != shared);
    EXPECT_EQ(mats[1], nullptr);
    auto* e = Spawn<MeshRenderer>("E")->GetComponent<Renderer>();
    EXPECT_EQ(e->material(), nullptr);
}

TEST_F(MaterialTest, CopiesOfAnObjectShareItsMaterialsUntilTheyAskForTheirOwn) {
    SceneObject* tmpl = world().CreateTemplate("Prop");
    auto* r = tmpl->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>(Standard(), "Wood");
    r->SetSharedMaterial(shared);
    SceneObject* copy = world().Instantiate(*tmpl);
    auto* cr = copy->GetComponent<Renderer>();
    EXPECT_EQ(cr->sharedMaterial(), shared);
    EXPECT_NE(cr->material(), shared);
}

TEST_F(MaterialTest, ShadersAndMaterialsComeFromTheAssetsFolder) {
    testing_support::TempAssetsFolder assets;
    assets.Write("Shaders/Custom/Decal.shader.json",
                 std::string(R"({"properties": ["_ShadowTex", "_Color"]})"));
    assets.Write("Materials/Decal.material.json",
                 std::string(R"({"shader": "Custom/Decal", "colors": {"_Color": [1, 0.5, 0.25]},
                                 "textures": {"_ShadowTex": "Splat"}})"));
    assets.Write("Materials/WrongProp.material.json",
                 std::string(R"({"shader": "Custom/Decal", "colors": {"_Glow": [1, 1, 1, 1]}})"));
    assets.Write("Materials/NoShader.material.json", std::string(R"({"shader": "Custom/Missing"})"));
    assets.Write("Materials/Garbage.material.json", std::string("{"));

    auto decal = Material::Find("Decal");
    ASSERT_TRUE(decal);
    EXPECT_EQ(decal->shader()->name(), "Custom/Decal");
    EXPECT_EQ(decal->color(), (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(decal->GetTexture("_ShadowTex")->name(), "Splat");
    EXPECT_EQ(Material::Find("Decal"), decal);

    struct Case {
        const char* name;
        const char* logged;
    } failures[] = {
        {"WrongProp", "has no property '_Glow'"},
        {"NoShader", "unknown shader 'Custom/Missing'"},
        {"Garbage", "is damaged"},
        {"Absent", "No material 'Absent'"},
        {"../Materials/Decal", "Refused material name"},
    };
    for (const Case& c : failures) {
        log().Clear();
        EXPECT_FALSE(Material::Find(c.name)) << c.name;
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.logged)) << c.name;
    }

    // Designer data names materials: a list of names fills the renderer's slots.
    auto* r = Spawn<MeshRenderer>("R")->GetComponent<Renderer>();
    const FieldInfo* f = TypeOf<Renderer>()->FindField("sharedMaterials");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->set(r, Value::MakeList({Value("Decal")})));
    EXPECT_EQ(r->sharedMaterial(), decal);
    EXPECT_FALSE(f->set(r, Value::MakeList({Value("Absent")})));
    EXPECT_TRUE(TypeOf<Material>()->flags & kTypeNamedAsset);
}

}  // namespace
