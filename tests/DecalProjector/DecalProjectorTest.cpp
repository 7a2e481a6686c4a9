// The decal projector: its set-up, target layers, the temporary projection's layer bookkeeping
// (overlapping calls, several renderers on an object, inactive children, disable and destroy, the
// paused clock, a layer out of range, no projector), the debugger's checks and the gizmo's geometry.
#include <gtest/gtest.h>

#include "DecalProjector/DecalProjector.h"
#include "DecalProjector/DecalProjectorDebugger.h"
#include "DecalProjector/ProjectorFrustumGizmo.h"
#include "Platform/Core/Maths.h"
#include "Platform/Rendering/Renderer.h"
#include "Platform/Rendering/SkinnedMeshRenderer.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

class DecalProjectorTest : public testing_support::TestWorld {
protected:
    // The object stays inactive while the component is added and set up, so whatever the setup
    // callback writes is in place before the decal first becomes active. Without a callback the
    // decal runs on its defaults.
    DecalProjector* MakeDecal(const std::function<void(DecalProjector&)>& setup = {}) {
        SceneObject* o = world().CreateObject("Decal");
        o->SetActive(false);
        auto* d = o->AddComponent<DecalProjector>();
        if (setup) setup(*d);
        o->SetActive(true);
        return d;
    }
    // An object on `layer` with a renderer, and an inactive child on layer 2 with one.
    SceneObject* Target(const std::string& name, int layer) {
        SceneObject* o = Spawn<MeshRenderer>(name);
        o->SetLayer(layer);
        SceneObject* c = SpawnChild<MeshRenderer>(o, name + "Child");
        c->SetLayer(2);
        // The child differs from its parent in both layer and active state. A search that skips
        // inactive objects would leave it on 2 during a projection, and a restore that gives the
        // parent's layer to the whole hierarchy would be seen afterwards.
        c->SetActive(false);
        return o;
    }
    // Reads the first child only, so the object must have one, as those made by Target do.
    static int ChildLayer(SceneObject* o) { return o->transform()->GetChild(0)->sceneObject()->layer(); }
    static Projector* Proj(DecalProjector* d) { return d->GetComponent<Projector>(); }
};

TEST_F(DecalProjectorTest, SetsUpAnOrthographicDecalPaintingTheTargetLayers) {
    auto material = std::make_shared<Material>(nullptr, "Decal");
    DecalProjector* d = MakeDecal([&](DecalProjector& c) { c.decalMaterial = material; });
    Projector* p = Proj(d);
    ASSERT_NE(p, nullptr) << "a projector comes with the component";
    EXPECT_TRUE(p->orthographic);
    EXPECT_EQ(p->orthographicSize, 5.0f);
    EXPECT_EQ(p->nearClipPlane, 0.1f);
    EXPECT_EQ(p->farClipPlane, 20.0f);
    EXPECT_EQ(p->material, material);
    EXPECT_EQ(p->ignoreLayers, 0) << "all layers are targets";

    d->SetTargetLayers((1 << 8) | (1 << 9));
    // The projector takes layers to ignore while the decal takes layers to paint, so one mask is
    // the complement of the other. Targets 8 and 9 give 256 + 512 = 768, and the ignore mask is
    // ~768 = -769.
    EXPECT_EQ(p->ignoreLayers, ~((1 << 8) | (1 << 9)));
    auto other = std::make_shared<Material>(nullptr, "Other");
    d->SetDecalMaterial(other);
    EXPECT_EQ(p->material, other);

    // Without a projector the settings are kept and nothing else happens.
    world().DestroyImmediate(p);
    // The projector p is destroyed by now, so the checks from here on read only the decal's own
    // fields and the target's layer.
    d->SetTargetLayers(1);
    d->SetDecalMaterial(nullptr);
    SceneObject* a = Target("A", 0);
    d->ProjectOnObjectsTemporarily({a}, 1.0f);
    EXPECT_EQ(a->layer(), 31) << "objects still move: the layer is the projection's own business";
    Seconds(1.1);
    EXPECT_EQ(a->layer(), 0);
    // The projection added bit 31 to the mask of 1 and took it out again at its end, although
    // there was no projector to pass the mask on to.
    EXPECT_EQ(d->targetLayers.value, 1);
}

TEST_F(DecalProjectorTest, ATemporaryProjectionMovesEveryRendererAndPutsThemBack) {
    DecalProjector* d = MakeDecal([](DecalProjector& c) { c.targetLayers = 1 << 3; });
    SceneObject* a = Target("A", 3);
    a->AddComponent<SkinnedMeshRenderer>();  // two renderers on one object
    // The repeated entry must not be recorded a second time after its first move, or 31 would be
    // saved as the layer to return to. The null entry must be skipped.
    d->ProjectOnObjectsTemporarily({a, a, nullptr}, 0.5f);
    EXPECT_TRUE(d->isProjecting());
    EXPECT_EQ(a->layer(), 31);
    EXPECT_EQ(ChildLayer(a), 31) << "inactive children are moved too";
    // The moved objects are painted only if their temporary layer is a target too, so bit 31 joins
    // bit 3 in the mask, and the projector's ignore mask loses the same bit.
    EXPECT_EQ(d->targetLayers.value, (1 << 3) | (1 << 31));
    EXPECT_EQ(Proj(d)->ignoreLayers, ~((1 << 3) | (1 << 31)));
    // The two waits stop at 0.45 s and 0.55 s, on either side of the 0.5 s duration.
    Seconds(0.45);
    EXPECT_EQ(a->layer(), 31);
    Seconds(0.1);
    EXPECT_FALSE(d->isProjecting());
    EXPECT_EQ(a->layer(), 3) << "the layer from before, not the one the first renderer left";
    EXPECT_EQ(ChildLayer(a), 2);
    EXPECT_EQ(d->targetLayers.value, 1 << 3) << "the temporary bit leaves when it was not set before";
    EXPECT_EQ(Proj(d)->ignoreLayers, ~(1 << 3));

    // With every layer targeted the bit was there already and stays.
    d->SetTargetLayers(-1);
    // The mask -1 has all 32 bits set, bit 31 among them. Clearing that bit at the end regardless
    // of its earlier state would leave 0x7FFFFFFF and lose a layer that the designer chose.
    d->ProjectOnObjectsTemporarily({a}, 0.1f);
    Seconds(0.2);
    EXPECT_EQ(d->targetLayers.value, -1);
    // An empty list moves nothing but still adds the bit and waits.
    d->SetTargetLayers(0);
    d->ProjectOnObjectsTemporarily({}, 0.2f);
    EXPECT_EQ(d->targetLayers.value, 1 << 31);
    Seconds(0.3);
    EXPECT_EQ(d->targetLayers.value, 0);
}

TEST_F(DecalProjectorTest, ASecondProjectionFirstPutsBackWhatTheWaitingOneMoved) {
    DecalProjector* d = MakeDecal([](DecalProjector& c) { c.targetLayers = 1; });
    SceneObject* a = Target("A", 4);
    SceneObject* b = Target("B", 6);
    SceneObject* c = Target("C", 7);
    d->ProjectOnObjectsTemporarily({a, b}, 1.0f);
    Seconds(0.5);
    // At 0.5 s b still sits on layer 31 because of the first call. Its own layer 6 must be put
    // back before the second call records it, or the end of that call would leave it on 31 for
    // good.
    d->ProjectOnObjectsTemporarily({b, c}, 1.0f);
    EXPECT_EQ(a->layer(), 4) << "only in the first call: back at once";
    EXPECT_EQ(b->layer(), 31);
    EXPECT_EQ(c->layer(), 31);
    EXPECT_EQ(d->targetLayers.value, 1 | (1 << 31));
    // The clock reads 1.1 s here. The first call would have ended at 1.0 s and the second ends at
    // 0.5 + 1.0 = 1.5 s, so a timer left over from the first would already have moved b back.
    Seconds(0.6);  // past the first call's end: nothing of it runs
    EXPECT_EQ(b->layer(), 31);
    EXPECT_TRUE(d->isProjecting());
    Seconds(0.5);
    EXPECT_EQ(b->layer(), 6) << "recorded with its own layer, not 31";
    EXPECT_EQ(c->layer(), 7);
    EXPECT_EQ(ChildLayer(b), 2);
    EXPECT_EQ(d->targetLayers.value, 1);
}

TEST_F(DecalProjectorTest, DisablingOrDestroyingEndsAWaitingProjection) {
    DecalProjector* d = MakeDecal([](DecalProjector& c) { c.targetLayers = 1; });
    SceneObject* a = Target("A", 4);
    // None of the 5 s waits in this test can run out, since at most one frame passes. A layer that
    // is back at 4 was therefore put back by the disable, the deactivation or the destruction, not
    // by the timer.
    d->ProjectOnObjectsTemporarily({a}, 5.0f);
    d->SetEnabled(false);
    EXPECT_EQ(a->layer(), 4);
    EXPECT_EQ(d->targetLayers.value, 1);
    d->SetEnabled(true);
    d->ProjectOnObjectsTemporarily({a}, 5.0f);
    d->sceneObject()->SetActive(false);
    EXPECT_EQ(a->layer(), 4) << "deactivating stops the wait and puts the object back";
    d->sceneObject()->SetActive(true);
    d->ProjectOnObjectsTemporarily({a}, 5.0f);
    world().Destroy(d->sceneObject());
    // The requested destruction gets a frame to take effect before the layer is read.
    Frames(1);
    EXPECT_EQ(a->layer(), 4);
}

TEST_F(DecalProjectorTest, ThePausedClockHoldsTheProjectionAndBadLayersAreRefused) {
    DecalProjector* d = MakeDecal();
    SceneObject* a = Target("A", 4);
    d->ProjectOnObjectsTemporarily({a}, 0.25f);
    world().SetTimeScale(0);
    // 64 frames of 1/64 s are a whole second, four times the projection's 0.25 s, so a wait on
    // unscaled time would have ended here.
    Frames(64);
    EXPECT_EQ(a->layer(), 31);
    world().SetTimeScale(1);
    Seconds(0.3);
    EXPECT_EQ(a->layer(), 4);

    // Layers run from 0 to 31, so 32 is the first one too high and -1 the first one too low. A
    // refusal has to come before any change: neither the object's layer nor the target mask may
    // move.
    for (int layer : {32, -1, 40}) {
        d->tempDecalLayer = layer;
        d->SetTargetLayers(1);
        d->ProjectOnObjectsTemporarily({a}, 1.0f);
        EXPECT_EQ(a->layer(), 4) << layer;
        EXPECT_EQ(d->targetLayers.value, 1) << layer;
        EXPECT_TRUE(
            log().Contains(LogLevel::Warning, "[DecalProjector] tempDecalLayer " + std::to_string(layer)));
    }
}

class DecalDebuggerTest : public testing_support::TestWorld {
protected:
    // A debugger at the origin looking along +Z.
    DecalProjectorDebugger* MakeDebugger(int mask) {
        // The debugger makes its first check as it becomes active, so its mask and the projector's
        // ignore mask must be set while the object is still inactive. The tests read that first
        // check's log lines without running a frame.
        SceneObject* o = world().CreateObject("Debugger");
        o->SetActive(false);
        auto* d = o->AddComponent<DecalProjectorDebugger>();
        d->targetLayers = mask;
        // The projector is never added by hand: it comes with the debugger component.
        o->GetComponent<Projector>()->ignoreLayers = -1;
        o->SetActive(true);
        return d;
    }
    SceneObject* RendererAt(const std::string& name, Vector3 p, int layer) {
        SceneObject* o = Spawn<MeshRenderer>(name);
        o->transform()->SetPosition(p);
        o->SetLayer(layer);
        return o;
    }
};

TEST_F(DecalDebuggerTest, LogsCandidatesInFrontOnItsLayersAtEveryCheck) {
    RendererAt("Ahead", {0, 0, 10}, 8);
    // This one lies in front of the debugger's plane but 80 degrees off its axis. A test for a
    // merely positive dot product would accept cos 80° = 0.17, so its absence from the log shows
    // that the limit is stricter.
    RendererAt("Wide", {10 * std::sin(80 * kDeg2Rad), 0, 10 * std::cos(80 * kDeg2Rad)}, 8);  // dot 0.17
    RendererAt("Behind", {0, 0, -5}, 8);
    RendererAt("OtherLayer", {0, 0, 5}, 9);
    SceneObject* hidden = RendererAt("Hidden", {0, 0, 6}, 8);
    // Position and layer would both qualify, so only being inactive keeps this renderer out. It
    // has to be hidden before the debugger is made, because the first check runs at that moment.
    hidden->SetActive(false);
    MakeDebugger(1 << 8);
    EXPECT_EQ(log().Count("[DecalDebugger] projector.ignoreLayers = -1  targetLayers mask = 256"), 1)
        << testing::PrintToString(log().Messages());
    EXPECT_EQ(
        log().Count("[DecalDebugger] Renderer 'Ahead' (layer 8) IS in targetLayers and roughly in front."),
        1);
    // Counting the bare phrase covers all renderers at once: a line for any of the other four
    // would raise the count above 1.
    EXPECT_EQ(log().Count("IS in targetLayers"), 1);
    EXPECT_EQ(
        log().Count("[DecalDebugger] Found 1 candidate renderers that match the layer + roughly front test."),
        1);
    // Checks fall at 0 s and 1 s of game time; the two waits stop at 0.9 s and 1.1 s, just before
    // and just after the second one.
    Seconds(0.9);
    EXPECT_EQ(log().Count("[DecalDebugger] Found 1"), 1);
    Seconds(0.2);
    EXPECT_EQ(log().Count("[DecalDebugger] Found 1"), 2) << "every second of game time";
    world().SetTimeScale(0);
    Frames(200);
    EXPECT_EQ(log().Count("[DecalDebugger] Found 1"), 2) << "no checks while paused";
}

TEST_F(DecalDebuggerTest, DefaultMaskFindsNothingAndDisablingStopsTheChecks) {
    // Layer 0 still needs its bit, value 1, in the mask. A mask of 0 therefore matches no layer,
    // not even this one straight ahead.
    RendererAt("Ahead", {0, 0, 10}, 0);
    DecalProjectorDebugger* d = MakeDebugger(0);
    EXPECT_EQ(log().Count("targetLayers mask = 0"), 1);
    EXPECT_EQ(log().Count("IS in targetLayers"), 0);
    EXPECT_EQ(log().Count("[DecalDebugger] Found 0 candidate renderers"), 1);
    d->SetEnabled(false);
    // Three seconds would bring about three more checks if the timer outlived the disabling.
    Seconds(3.0);
    EXPECT_EQ(log().Count("[DecalDebugger] Found 0"), 1);
}

using ProjectorGizmoTest = testing_support::TestWorld;

::testing::AssertionResult Near(const Vector3& a, const Vector3& b) {
    // The tolerance is on the distance between the points, because a rotation built from Euler
    // angles leaves small rounding errors that an exact comparison would reject.
    if (glm::length(a - b) < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

TEST_F(ProjectorGizmoTest, OrthographicBoxAndPerspectiveCone) {
    SceneObject* o = world().CreateObject("Gizmo");
    o->transform()->SetPosition({1, 2, 3});
    o->transform()->SetRotation(EulerToQuat({0, 90, 0}));  // forward +X, up +Y, right -Z
    auto* g = o->AddComponent<ProjectorFrustumGizmo>();
    EXPECT_EQ(g->gizmoColor, (Color{0, 1, 0, 1}));
    Projector* p = o->GetComponent<Projector>();
    p->orthographic = true;
    // The size is half the box's height and the aspect ratio widens it: half height 2, half width
    // 2 x 1.5 = 3. From (1, 2, 3) facing +X, the near plane is at x = 1 + 1 = 2 and the far one at
    // 1 + 5 = 6, with y from 0 to 4 and z from 0 to 6.
    p->orthographicSize = 2;
    p->nearClipPlane = 1;
    p->farClipPlane = 5;
    g->aspectRatio = 1.5f;
    ProjectorFrustumGizmo::Geometry box = g->ComputeGeometry();
    ASSERT_EQ(box.lines.size(), 12u);
    EXPECT_FALSE(box.hasSphere);
    const Vector3 nearCorners[] = {{2, 4, 6}, {2, 4, 0}, {2, 0, 0}, {2, 0, 6}};
    const Vector3 farCorners[] = {{6, 4, 6}, {6, 4, 0}, {6, 0, 0}, {6, 0, 6}};
    // The order of the lines is part of the contract: 0 to 3 go round the near rectangle, 4 to 7
    // belong to the far one, and 8 to 11 join each near corner to its far corner. Corners run top
    // left, top right, bottom right, bottom left, where left is +Z.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(box.lines[i].first, nearCorners[i])) << i;
        EXPECT_TRUE(Near(box.lines[i].second, nearCorners[(i + 1) % 4])) << i;
        EXPECT_TRUE(Near(box.lines[4 + i].first, farCorners[i])) << i;
        EXPECT_TRUE(Near(box.lines[8 + i].first, nearCorners[i])) << i;
        EXPECT_TRUE(Near(box.lines[8 + i].second, farCorners[i])) << i;
    }

    p->orthographic = false;
    p->fieldOfView = 60;
    p->farClipPlane = 10;
    ProjectorFrustumGizmo::Geometry cone = g->ComputeGeometry();
    ASSERT_TRUE(cone.hasSphere);
    // Half of the 60 degree field of view at distance 10 gives 10 x tan 30° = 5.77. The aspect
    // ratio of 1.5 plays no part, so the reach is the same upwards and sideways.
    const float r = 10 * std::tan(30 * kDeg2Rad);
    EXPECT_NEAR(cone.sphereRadius, r, 1e-4f);
    EXPECT_TRUE(Near(cone.sphereCenter, {11, 2, 3}));
    ASSERT_EQ(cone.lines.size(), 4u);
    // Each line starts on the axis at the near plane, x = 2, and ends on the far circle: up, down,
    // right, left.
    const Vector3 ends[] = {{11, 2 + r, 3}, {11, 2 - r, 3}, {11, 2, 3 - r}, {11, 2, 3 + r}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(cone.lines[i].first, {2, 2, 3}));
        EXPECT_TRUE(Near(cone.lines[i].second, ends[i])) << i;
    }

    world().DestroyImmediate(p);
    EXPECT_TRUE(g->ComputeGeometry().lines.empty());
}

}  // namespace
