// Materials: properties from the shader's list, own copies versus shared materials, loading
// shaders and materials from the assets folder, and the asset files of the media kinds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Platform/Audio/AudioMixer.h"
#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Mesh.h"
#include "Platform/Rendering/Renderer.h"
#include "Platform/Resources/AssetRegistry.h"
#include "Support/MediaHelpers.h"
#include "Support/TestWorld.h"
#include "fuzz/Checks/AssetChecks.h"

using namespace platform;

namespace {

// Tests that a material accepts exactly the textures and colours its shader lists, and that
// renderers can either share one material or split off their own copy of it. Later tests read
// shaders, materials, meshes and mixers from asset text, through lookups by name in a temporary
// assets folder or through FromText directly. Accepted text is written back and read again, while
// refused text must give an error that names the place. The last test feeds the game's own files
// and malformed texts to the four fuzz checks.
std::shared_ptr<Shader> Standard() {
    return Shader::Create("Test/Standard", {"_MainTex", "_Color"});
}

// A setter reports through its return value whether the shader lists the property. A refused write
// leaves nothing behind, so reading an unlisted name gives a null texture or a default Color.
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
    // An empty texture name is accepted for a listed property and clears it: the call returns true
    // and the texture then reads null.
    EXPECT_TRUE(m.SetTexture("_MainTex", ""));
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);

    // A default-constructed material has no shader list to consult, so even the common _Color is
    // refused.
    Material none;
    EXPECT_FALSE(none.HasProperty("_Color"));
    EXPECT_FALSE(none.SetColor("_Color", Color{}));
}

TEST(MaterialPropertyTest, TheGamesShadersShipWithTheAssets) {
    for (const char* name : {"Standard", "Custom/ProjectorMultiply"}) {
        std::shared_ptr<Shader> s = Shader::Find(name);
        // ASSERT and not EXPECT, because the next line dereferences the shader.
        ASSERT_TRUE(s) << name;
        EXPECT_TRUE(s->HasProperty("_MainTex") && s->HasProperty("_Color")) << name;
    }
}

class MaterialTest : public testing_support::TestWorld {};

// The order of steps matters here: asking for material() changes the renderer's slot, so what is
// read afterwards depends on who has already asked for a copy.
TEST_F(MaterialTest, OwnCopiesChangeOneRendererAndSharedMaterialsChangeAll) {
    auto shared = std::make_shared<Material>(Standard(), "Skin");
    auto* a = Spawn<MeshRenderer>("A")->GetComponent<Renderer>();
    auto* b = Spawn<MeshRenderer>("B")->GetComponent<Renderer>();
    a->sharedMaterials = {shared};
    b->SetSharedMaterial(shared);

    // The first material() call copies the material in slot 0, appends " (Instance)" to the name
    // and puts the copy into the slot. From here on a is cut off from shared, while b still points
    // at it.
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

    // b has not asked for its own copy, so sharedMaterial() is still the common object. An edit
    // made through it shows on c, which gets the material only afterwards.
    b->sharedMaterial()->SetTexture("_MainTex", "Scales");
    auto* c = Spawn<MeshRenderer>("C")->GetComponent<Renderer>();
    c->SetSharedMaterial(shared);
    EXPECT_EQ(c->sharedMaterial()->mainTexture()->name(), "Scales");
    EXPECT_EQ(own->mainTexture(), nullptr);  // the copy was taken before

    // Several slots: each gets its own copy; an empty slot stays empty.
    auto* d = Spawn<MeshRenderer>("D")->GetComponent<Renderer>();
    // Copying goes by slot and not by distinct material: the same pointer in slots 0 and 2 must
    // come back as two different copies.
    d->sharedMaterials = {shared, nullptr, shared};
    std::vector<std::shared_ptr<Material>> mats = d->materials();
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_TRUE(mats[0] && mats[2] && mats[0] != mats[2] && mats[0] != shared);
    EXPECT_EQ(mats[1], nullptr);
    // With no slots filled, material() returns null instead of making a material up.
    auto* e = Spawn<MeshRenderer>("E")->GetComponent<Renderer>();
    EXPECT_EQ(e->material(), nullptr);
}

// Instantiating a template carries the material pointer over rather than cloning the material. The
// sharedMaterial() check has to come before material(), since that call replaces the slot with a
// copy.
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
    // Stays in scope for the whole test, because the Find calls below look in this folder.
    testing_support::TempAssetsFolder assets;
    assets.Write("Shaders/Custom/Decal.shader.json",
                 std::string(R"({"properties": ["_ShadowTex", "_Color"]})"));
    // The colour has three numbers on purpose: a missing fourth is read as alpha 1, so [1, 0.5,
    // 0.25] becomes (1, 0.5, 0.25, 1).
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
    // A second Find returns the same object, so all users of the name share one material.
    EXPECT_EQ(Material::Find("Decal"), decal);

    // Pairs a material name that must not load with a fragment of the error it must log.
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
    // The log is cleared in each round so that an earlier message cannot satisfy a later case.
    // "../Materials/Decal" would lead to a file that exists, which shows that the name itself is
    // refused.
    for (const Case& c : failures) {
        log().Clear();
        EXPECT_FALSE(Material::Find(c.name)) << c.name;
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.logged)) << c.name;
    }

    // Designer data names materials: a list of names fills the renderer's slots.
    auto* r = Spawn<MeshRenderer>("R")->GetComponent<Renderer>();
    // The reflected setter turns names into materials with the same lookup as Find, hence the
    // identical decal pointer. A name that does not load makes the setter return false.
    const FieldInfo* f = TypeOf<Renderer>()->FindField("sharedMaterials");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->set(r, Value::MakeList({Value("Decal")})));
    EXPECT_EQ(r->sharedMaterial(), decal);
    EXPECT_FALSE(f->set(r, Value::MakeList({Value("Absent")})));
    EXPECT_TRUE(TypeOf<Material>()->flags & kTypeNamedAsset);
}

// The asset files of the media kinds, each read by the one JSON reader: a refusal names the place,
// and what reads writes back to a text that reads to the same asset.
TEST_F(MaterialTest, AssetFilesAreRefusedWithThePlaceOrWriteBackTheSame) {
    // The material cases need this shader registered under its name before they are read.
    // "AssetTest/Dark" is left out, so that it fails as unknown.
    Shader::Create("AssetTest/Lit", {"_MainTex", "_Color"});
    // Baseline for the count at the end. Of the accepted materials only the first names a texture,
    // "Bricks", and although it is read twice the registry grows by one.
    const size_t textures = AssetRegistry<Texture>::Count();
    // The four lambdas bring the different asset types to one signature, text in and rewritten
    // text or error out, so that a single table can drive them all. The last FromText argument is
    // the file name that the refusals start with.
    auto material = [](std::string_view t) -> Result<std::string> {
        auto m = Material::FromText(t, "M", "m.material.json");
        return m ? Result<std::string>((*m)->ToText()) : Result<std::string>(m.error());
    };
    auto mesh = [](std::string_view t) -> Result<std::string> {
        auto m = Mesh::FromText(t, "M", "m.mesh.json");
        return m ? Result<std::string>((*m)->ToText()) : Result<std::string>(m.error());
    };
    auto shader = [](std::string_view t) -> Result<std::string> {
        auto m = Shader::FromText(t, "S", "s.shader.json");
        return m ? Result<std::string>((*m)->ToText()) : Result<std::string>(m.error());
    };
    auto mixer = [](std::string_view t) -> Result<std::string> {
        auto m = AudioMixer::FromText(t, "X", "x.mixer.json");
        return m ? Result<std::string>((*m)->ToText()) : Result<std::string>(m.error());
    };
    // The table does not say whether a text should be accepted. The loop takes the branch from the
    // outcome, and a wrong outcome shows up as a mismatch with the result string.
    struct Case {
        std::function<Result<std::string>(std::string_view)> read;
        const char* text;
        const char* result;  // the text written back, or the refusal
    };
    // Refusals give line and column counted from 1, at the start of the offending value: in the
    // 1e39 case the bracket opening the colour is the 85th character. The number is refused
    // because it exceeds the float range. For repeated keys the last one wins, and the mixer case
    // shows that it also sets the position: Music, Sfx, Music is written back as Sfx, Music.
    const Case cases[] = {
        {material,
         R"({"shader": "AssetTest/Lit", "colors": {"_Color": [1, 0.5, 0.25]}, "textures": {"_MainTex": "Bricks"}})",
         R"({"shader":"AssetTest/Lit","colors":{"_Color":[1,0.5,0.25,1]},"textures":{"_MainTex":"Bricks"}})"},
        {material, R"({"shader": "AssetTest/Lit", "colors": {"_Color": [1, 1, 1], "_Color": [0, 0, 0, 0]}})",
         R"({"shader":"AssetTest/Lit","colors":{"_Color":[0,0,0,0]},"textures":{}})"},
        {material,
         R"({"shader": "AssetTest/Lit", "textures": {"_MainTex": "Fresh"}, "colors": {"_Color": [1e39, 0, 0]}})",
         "m.material.json:1:85: colour '_Color' is not 3 or 4 numbers"},
        {material, R"({"shader": "AssetTest/Lit", "colors": [1, 2, 3]})",
         "m.material.json:1:39: 'colors' must be an object of colours by property name"},
        {material, R"({"shader": "AssetTest/Dark"})",
         "m.material.json:1:12: unknown shader 'AssetTest/Dark'"},
        {mesh, R"({"blendShapes": ["Blink", "Smile"]})", R"({"blendShapes":["Blink","Smile"]})"},
        {mesh, R"({})", R"({"blendShapes":[]})"},
        {mesh, R"({"blendShapes": ["Blink", 3]})",
         "m.mesh.json:1:27: blendShapes[1]: expected a string, got an integer"},
        {mesh, "[]", "m.mesh.json:1:1: the top level is not an object"},
        {shader, R"({"properties": ["_A"]})", R"({"properties":["_A"]})"},
        {shader, R"({"props": ["_A"]})", "s.shader.json:1:1: no \"properties\" list of names"},
        {mixer, R"({"exposedParameters": {"Music": -80, "Sfx": 0.5, "Music": 0}})",
         R"({"exposedParameters":{"Sfx":0.5,"Music":0}})"},
        {mixer, R"({"exposedParameters": {"Music": 1e39}})",
         "x.mixer.json:1:33: parameter 'Music' is not a number within the float range"},
        {mixer, R"({"exposedParameters": {"Music": "loud"}})",
         "x.mixer.json:1:33: parameter 'Music' is not a number within the float range"},
        {mixer, R"({"exposed": {}})", "x.mixer.json:1:1: no \"exposedParameters\" object"},
        {mixer, R"({"exposedParameters": {"Music": 0)",
         "x.mixer.json:1:34: the text ends inside an object: expected ',' or '}'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<std::string> first = c.read(c.text);
        if (!first) {
            EXPECT_EQ(first.error().ToString(), c.result);
            continue;
        }
        EXPECT_EQ(*first, c.result);
        // The written text is already in normal form, with four numbers per colour for instance,
        // so reading and writing it once more must change nothing.
        Result<std::string> again = c.read(*first);
        ASSERT_TRUE(again) << again.error().ToString();
        EXPECT_EQ(*again, *first);
    }
    // Refused materials made no texture; each accepted one made its own once.
    EXPECT_EQ(AssetRegistry<Texture>::Count(), textures + 1);
    // In the refused case the textures come before the bad colour in the text. The name must still
    // be missing from the registry, so textures may be made only once the whole file has been
    // accepted.
    EXPECT_FALSE(AssetRegistry<Texture>::Contains("Fresh"));
}

}  // namespace

namespace {

// The fuzz targets' checks of the asset files hold on the game's own files and on hostile ones.
TEST(AssetFuzzChecksTest, TakeTheGamesFilesAndHostileBytes) {
    namespace fs = std::filesystem;
    // Empty, cut-off and wrongly typed texts, a negative zero, and 300 open brackets to exercise
    // deep nesting.
    std::vector<std::string> texts = {"",
                                      "{",
                                      "[]",
                                      "null",
                                      R"({"shader": 5})",
                                      R"({"blendShapes": [null]})",
                                      R"({"exposedParameters": {"A": -0}})",
                                      std::string(300, '[')};
    // The directory walk does not descend into subfolders, which is why Shaders/Custom is listed
    // beside Shaders. A folder that does not exist makes the iterator throw, which fails the test.
    for (const char* folder : {"Materials", "Meshes", "Shaders", "Shaders/Custom", "Audio/Shell"})
        for (const auto& f : fs::directory_iterator(fs::path(Files::AssetsFolder()) / folder))
            if (f.is_regular_file()) texts.push_back(*Files::ReadFileAt(f.path().string()));
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.substr(0, 80));
        const auto* bytes = reinterpret_cast<const uint8_t*>(t.data());
        // Every text goes through all four checks whatever its kind, so a valid mesh file also
        // serves as wrong input for the material, shader and mixer readers.
        EXPECT_EQ(FuzzMaterialFile(bytes, t.size()), 0);
        EXPECT_EQ(FuzzMeshFile(bytes, t.size()), 0);
        EXPECT_EQ(FuzzShaderFile(bytes, t.size()), 0);
        EXPECT_EQ(FuzzMixerFile(bytes, t.size()), 0);
    }
}

}  // namespace
