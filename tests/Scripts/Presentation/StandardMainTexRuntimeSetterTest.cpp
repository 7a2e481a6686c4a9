// Texture re-application: the one-second repeating schedule on game time, own copies against shared
// materials, slots, the tint, and each warning.
#include <gtest/gtest.h>

#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Renderer.h"
#include "Scripts/Presentation/StandardMainTexRuntimeSetter.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Checks a component that puts a texture, and optionally a tint, on a renderer's material again
// every second of game time. Two renderers start with the same two material objects, and the
// setter targets only the first, so the second shows whether a write went to a private copy or to
// the shared material. Tests change the setter's public fields while it runs, then either let the
// schedule come round or call Apply directly, and read the result from the materials and the log.
class TextureSetterTest : public testing_support::TestWorld {
protected:
    // Also called by hand at the start of each case below, to replace the materials and renderers
    // that the previous case has written to. The members then point to the new ones.
    void SetUp() override {
        standard = Shader::Create("Test/Standard", {"_MainTex", "_Color"});
        skin = std::make_shared<Material>(standard, "Skin");
        cloth = std::make_shared<Material>(standard, "Cloth");
        a = Spawn<MeshRenderer>("BodyA")->GetComponent<MeshRenderer>();
        b = Spawn<MeshRenderer>("BodyB")->GetComponent<MeshRenderer>();
        a->sharedMaterials = {skin, cloth};
        b->sharedMaterials = {skin, cloth};
    }
    // Fields are filled in while the object is inactive, so the component wakes with its target,
    // slot and texture in place. The setter works on `a`; `b` is left alone for comparison.
    StandardMainTexRuntimeSetter* MakeSetter(int index, bool instance, const char* texture = "Bricks") {
        SceneObject* o = world().CreateObject("Setter");
        o->SetActive(false);
        auto* s = o->AddComponent<StandardMainTexRuntimeSetter>();
        s->targetRenderer = a;
        s->materialIndex = index;
        s->useMaterialInstance = instance;
        s->textureToApply = Texture::Find(texture);
        o->SetActive(true);
        return s;
    }
    std::shared_ptr<Shader> standard;
    std::shared_ptr<Material> skin, cloth;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

TEST_F(TextureSetterTest, OwnCopiesAndSharedMaterialsOneSecondApart) {
    struct Case {
        int index;
        bool instance;
        bool bShows;  // the other renderer using the material shows the texture too
    } cases[] = {{-1, true, false}, {-1, false, true}, {1, true, false}, {1, false, true}};
    for (const Case& c : cases) {
        SetUp();
        StandardMainTexRuntimeSetter* s = MakeSetter(c.index, c.instance);
        // The tint is set after waking but before the first application, which reads the fields as
        // they are at that moment.
        s->setColorTint = true;
        s->tintColor = {1, 0, 0, 1};
        // Index -1 stands for the renderer's main material, which is found in slot 0.
        size_t slot = c.index < 0 ? 0 : static_cast<size_t>(c.index);
        // Nothing is applied on waking: the slot is still bare at 0.98 s and has its texture by
        // 1.02 s.
        Seconds(0.98);
        EXPECT_EQ(a->sharedMaterials[slot]->mainTexture(), nullptr);
        Seconds(0.04);
        ASSERT_EQ(a->sharedMaterials[slot]->mainTexture(), Texture::Find("Bricks")) << c.index << c.instance;
        EXPECT_EQ(a->sharedMaterials[slot]->color(), (Color{1, 0, 0, 1}));
        // With instancing on, the slot now holds a copy belonging to this renderer, which is why
        // `b` keeps its plain material. With it off, both renderers show the change.
        EXPECT_EQ(a->HasOwnMaterial(slot), c.instance);
        EXPECT_EQ(b->sharedMaterials[slot]->mainTexture() != nullptr, c.bShows) << c.index << c.instance;
        EXPECT_EQ(b->sharedMaterials[slot]->color() == (Color{1, 0, 0, 1}), c.bShows);
        // Something else swaps the texture: the next application puts it back.
        a->sharedMaterials[slot]->SetTexture("_MainTex", "Moss");
        // Reaches about 2.02 s, just past the second application.
        Seconds(1.0);
        EXPECT_EQ(a->sharedMaterials[slot]->mainTexture(), Texture::Find("Bricks"));
        // Destruction takes effect with the next frame; it ends this setter's schedule before the
        // next case starts.
        world().Destroy(s->sceneObject());
        Frames(1);
    }
}

TEST_F(TextureSetterTest, LogLinesAndWarnings) {
    StandardMainTexRuntimeSetter* s = MakeSetter(-1, true);
    Seconds(1.01);
    // One application writes two lines. The second names the material actually written, here the
    // renderer's own copy, hence "Skin (Instance)".
    EXPECT_EQ(log().Messages(),
              (std::vector<std::string>{
                  "Setter: Applying texture 'Bricks (platform.Texture)' to BodyA (platform.MeshRenderer) "
                  "(material index "
                  "-1, instance=True)",
                  "Setter: Applying texture 'Bricks' to material 'Skin (Instance)' on renderer 'BodyA'"}));
    struct Case {
        int index;
        const char* texture;
        bool renderer;
        std::string warning;
    } cases[] = {
        {2, "Bricks", true, "Setter: materialIndex 2 out of range. Renderer has 2 materials."},
        {0, "", true, "Setter: textureToApply is null."},
        {0, "Bricks", false, "Setter: targetRenderer is null."},
    };
    for (const Case& c : cases) {
        log().Clear();
        s->materialIndex = c.index;
        s->textureToApply = Texture::Find(c.texture);
        s->targetRenderer = c.renderer ? a : nullptr;
        // The clock stands at about 1.01 s when the loop starts, so the first pass covers the
        // applications at 2 s and 3 s. Two runs with two entries each give the total of four, and
        // a warning does not stop the schedule.
        Seconds(2.0);  // every second, again and again
        EXPECT_EQ(log().Count(c.warning), 2) << c.warning;
        EXPECT_EQ(log().entries().size(), 4u) << c.warning;
    }
    // A material without "_MainTex"; one without "_Color" takes the texture and skips the tint.
    auto bare = std::make_shared<Material>(Shader::Create("Test/Bare", {}), "Bare");
    auto texOnly = std::make_shared<Material>(Shader::Create("Test/TexOnly", {"_MainTex"}), "TexOnly");
    a->sharedMaterials = {bare, texOnly};
    s->targetRenderer = a;
    s->textureToApply = Texture::Find("Bricks");
    // Without own copies the texture is written to `texOnly` itself, so the test can read it back
    // from there.
    s->useMaterialInstance = false;
    s->materialIndex = 0;
    log().Clear();
    // Called directly, which applies at once without waiting for the schedule.
    s->Apply();
    EXPECT_TRUE(log().Contains(
        LogLevel::Warning, "Setter: Material 'Bare' doesn't have _MainTex. Is it using Standard shader?"));
    s->materialIndex = 1;
    s->setColorTint = true;
    log().Clear();
    s->Apply();
    EXPECT_EQ(texOnly->mainTexture(), Texture::Find("Bricks"));
    EXPECT_FALSE(log().Contains(LogLevel::Warning, ""));
}

TEST_F(TextureSetterTest, NothingRunsWhileTimeStands) {
    MakeSetter(-1, true);
    world().SetTimeScale(0.0f);
    // Long enough for several applications if the schedule ran on real time.
    Frames(200);
    EXPECT_TRUE(log().entries().empty());
    // The slot still holds the original material: no copy is made before the first application.
    EXPECT_EQ(a->sharedMaterials[0], skin);
}

}  // namespace
