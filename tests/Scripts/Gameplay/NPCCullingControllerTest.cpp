// NPC culling: the distance and view rules (viewport edges included), what hiding switches, the
// test timer, and characters hidden by deactivating their whole object coming back.
#include <gtest/gtest.h>

#include "Platform/Animation/Animator.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Renderer.h"
#include "Scripts/Gameplay/NPCCullingController.h"
#include "Support/RandomHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::ScriptRandom;

namespace {

class NPCCullingTest : public testing_support::TestWorld {
protected:
    NPCCullingTest() {
        player = world().CreateObject("Player")->transform();
        SceneObject* c = world().CreateObject("Camera");
        c->SetTag("MainCamera");
        camera = c->AddComponent<Camera>();
        camera->SetAspect(1.0f);
    }

    // A character at `position` with an animator, a renderer on itself and one on an inactive
    // child, and a controller whose first test comes `firstDraw` x 0.5 s after it is enabled (a wait
    // of 0 still lasts a frame).
    NPCCullingController* MakeCharacter(Vector3 position, bool withReferences = true,
                                        const std::function<void(NPCCullingController&)>& setup = {},
                                        float firstDraw = 0.0f) {
        ScriptRandom({firstDraw});
        world().BeginBuild();
        SceneObject* o = world().CreateObject("NPC");
        o->transform()->SetPosition(position);
        o->AddComponent<Animator>();
        o->AddComponent<MeshRenderer>();
        o->AddComponent<BoxCollider>();
        SceneObject* hidden = world().CreateObject("Cloak", o->transform());
        hidden->AddComponent<MeshRenderer>();
        hidden->SetActive(false);
        auto* c = o->AddComponent<NPCCullingController>();
        if (withReferences) c->SetReferences(player, camera);
        if (setup) setup(*c);
        world().EndBuild({o});
        return c;
    }
    static bool RenderersOn(NPCCullingController* c) {
        bool all = true;
        for (Renderer* r : c->GetComponentsInChildren<Renderer>(true)) all = all && r->enabled();
        return all;
    }

    Transform* player = nullptr;
    Camera* camera = nullptr;
};

TEST_F(NPCCullingTest, DistanceAndViewRules) {
    // Camera and player at the origin looking along +Z.
    struct Case {
        Vector3 position;
        bool culled;
    } cases[] = {
        {{0, 0, 5}, false},    {{0, 0, -9}, false},  // near: always shown, even behind
        {{0, 0, -10}, false},                        // exactly the view distance: still near
        {{0, 0, -11}, true},   {{40, 0, 12}, true},  // beyond it: out of view hides
        {{0, 0, 30}, false},   {{0, 0, 60}, false},  // in view up to the far distance
        {{0, 0, 60.5f}, true},                       // beyond it: hidden wherever it is
    };
    for (const Case& k : cases) {
        NPCCullingController* c = MakeCharacter(k.position);
        Frames(1);
        EXPECT_EQ(c->IsCulled(), k.culled) << k.position.x << "," << k.position.z;
        EXPECT_EQ(RenderersOn(c), !k.culled);
        world().DestroyImmediate(c->sceneObject());
    }
}

TEST_F(NPCCullingTest, APivotOnTheViewportEdgeIsOutOfView) {
    camera->orthographic = true;
    camera->orthographicSize = 5;
    struct Case {
        Vector3 position;
        bool culled;
    } cases[] = {
        {{5, 0, 20}, true},  {{-5, 0, 20}, true},         {{0, 5, 20}, true},
        {{0, -5, 20}, true}, {{4.99f, 4.99f, 20}, false}, {{0, 0, 20}, false},
    };
    for (const Case& k : cases) {
        NPCCullingController* c = MakeCharacter(k.position);
        Frames(1);
        EXPECT_EQ(c->IsCulled(), k.culled) << k.position.x << "," << k.position.y;
        world().DestroyImmediate(c->sceneObject());
    }
}

TEST_F(NPCCullingTest, MissingReferencesSwitchTheRulesOff) {
    NPCCullingController* noPlayer = MakeCharacter({0, 0, 500}, false);
    EXPECT_EQ(noPlayer->playerCamera.get(), camera) << "the main camera is taken at waking";
    Frames(1);
    EXPECT_FALSE(noPlayer->IsCulled());
    EXPECT_FALSE(noPlayer->AreAllReferencesSet());

    NPCCullingController* noCamera = MakeCharacter({0, 0, -20});
    noCamera->SetReferences(player, nullptr);
    Frames(1);
    EXPECT_FALSE(noCamera->IsCulled()) << "behind the player, but there is no view test";
    noCamera->transform()->SetPosition({0, 0, -70});
    Seconds(0.5);
    EXPECT_TRUE(noCamera->IsCulled());

    NPCCullingController* both = MakeCharacter({0, 0, 5});
    EXPECT_TRUE(both->AreAllReferencesSet());
    world().DestroyImmediate(camera->sceneObject());
    EXPECT_FALSE(both->AreAllReferencesSet());
}

TEST_F(NPCCullingTest, HidingSwitchesOnlyTheChosenParts) {
    SceneObject* extra = world().CreateObject("Extra");
    auto* listed = extra->AddComponent<Animator>();
    NPCCullingController* c = MakeCharacter({0, 0, 100}, true, [&](NPCCullingController& k) {
        k.disableBehaviours = true;
        k.behavioursToDisable = {listed, nullptr};
    });
    auto* animator = c->GetComponent<Animator>();
    auto* collider = c->GetComponent<BoxCollider>();
    Frames(1);
    ASSERT_TRUE(c->IsCulled());
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(RenderersOn(c));
    EXPECT_FALSE(listed->enabled());
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(c->sceneObject()->activeSelf());

    c->transform()->SetPosition({0, 0, 20});
    Seconds(0.5);
    EXPECT_FALSE(c->IsCulled());
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(RenderersOn(c));
    EXPECT_TRUE(listed->enabled());

    // Without `disableAnimator` the animator is left alone.
    NPCCullingController* keep = MakeCharacter({0, 0, 100}, true, [](NPCCullingController& k) {
        k.disableAnimator = false;
        k.disableRenderers = false;
    });
    Frames(1);
    ASSERT_TRUE(keep->IsCulled());
    EXPECT_TRUE(keep->GetComponent<Animator>()->enabled());
    EXPECT_TRUE(RenderersOn(keep));
}

TEST_F(NPCCullingTest, TestsRunOnATimerAndStopWhenDisabled) {
    NPCCullingController* late = MakeCharacter({0, 0, 100}, true, {}, 1.0f);
    Seconds(0.5 - 1.0 / 64);
    EXPECT_FALSE(late->IsCulled());
    Frames(1);
    EXPECT_TRUE(late->IsCulled());

    // Moved near: shown at the next test, checkInterval later.
    late->transform()->SetPosition({0, 0, 5});
    Seconds(0.5 - 1.0 / 64);
    EXPECT_TRUE(late->IsCulled());
    Frames(1);
    EXPECT_FALSE(late->IsCulled());

    // Disabled: tests end and the character stays as it is.
    late->transform()->SetPosition({0, 0, 100});
    late->SetEnabled(false);
    Seconds(2);
    EXPECT_FALSE(late->IsCulled());
}

TEST_F(NPCCullingTest, ACharacterHiddenByDeactivationComesBack) {
    NPCCullingController* c =
        MakeCharacter({0, 0, 100}, true, [](NPCCullingController& k) { k.disableGameObject = true; });
    Ref<SceneObject> npc = c->sceneObject();
    Frames(1);
    ASSERT_TRUE(c->IsCulled());
    EXPECT_FALSE(npc->activeSelf());
    EXPECT_TRUE(c->GetComponent<Animator>()->enabled()) << "parts are not switched one by one";

    player->SetPosition({0, 0, 80});
    Seconds(0.5);
    EXPECT_FALSE(c->IsCulled());
    EXPECT_TRUE(npc->activeSelf());

    // Hidden again by its own, restarted tests; then disabled by a designer while hidden.
    player->SetPosition({0, 0, 0});
    Seconds(1.0);
    ASSERT_FALSE(npc->activeSelf());
    c->SetEnabled(false);
    player->SetPosition({0, 0, 80});
    Seconds(2);
    EXPECT_FALSE(npc->activeSelf());

    // Destroyed while hidden: the watch ends quietly.
    c->SetEnabled(true);
    world().Destroy(npc.get());
    Seconds(1);
    EXPECT_FALSE(npc);
}

}  // namespace
