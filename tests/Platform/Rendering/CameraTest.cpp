// Cameras: world-to-viewport projection (in front, behind, rotated, orthographic), the main camera,
// and the render phase's visibility of renderers by view volume and culling mask.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/LayerMask.h"
#include "Platform/Rendering/Renderer.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Checks how cameras map world points to the viewport, which camera counts as the main one, and
// which renderers a render phase marks as visible. MakeCamera and Box build the scene, and Frames
// runs the phase that updates isVisible, so changes to the scene come before the frame and most
// visibility checks after it. Expected values are worked out by hand from simple angles, except in
// the last test, which compares the phase with a direct test of each box against both cameras
// under random changes. Points are compared per component with a tolerance of 1e-5, since
// rotations and tangents round.
void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

class CameraTest : public testing_support::TestWorld {
protected:
    // Clip planes, culling mask and projection keep their defaults unless a test sets them on the
    // returned camera.
    Camera* MakeCamera(const Vector3& pos, const Vector3& euler, float fov, float aspect,
                       const char* name = "Cam") {
        SceneObject* o = Spawn<Camera>(name);
        o->transform()->SetPosition(pos);
        o->transform()->SetEulerAngles(euler);
        auto* c = o->GetComponent<Camera>();
        c->fieldOfView = fov;
        c->SetAspect(aspect);
        return c;
    }
};

TEST_F(CameraTest, ViewportPointsInFrontAndBehind) {
    // Vertical field of view 90 degrees: the view's half height is the depth; aspect 2.
    Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0}, 90.0f, 2.0f);
    // Worked for {5, -2.5, 5}: at depth 5 the half height is 5 and the half width 10, so x is 0.5
    // + 5 / 20 = 0.75 and y is 0.5 - 2.5 / 10 = 0.25. Behind the camera the division by a negative
    // depth flips the sides: {10, 0, -10} gives x = 0.5 - 10 / 40 = 0.25.
    struct Case {
        Vector3 world, viewport;
    } cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},      // centre
        {{20, 10, 10}, {1, 1, 10}},          // top right corner
        {{-20, -10, 10}, {0, 0, 10}},        // bottom left corner
        {{5, -2.5f, 5}, {0.75f, 0.25f, 5}},  // a quarter in from the right and the bottom
        {{0, 0, -5}, {0.5f, 0.5f, -5}},      // behind: negative depth
        {{10, 0, -10}, {0.25f, 0.5f, -10}},  // behind and to the right: mirrored
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.world.x << "," << k.world.y << "," << k.world.z);
        ExpectNear(c->WorldToViewportPoint(k.world), k.viewport);
    }
    // The depth is 0 here, so a plain perspective division would give infinity. Only finite x and
    // y are asked for, not particular values.
    Vector3 side = c->WorldToViewportPoint({3, 1, 0});  // in the camera's own plane
    EXPECT_EQ(side.z, 0.0f);
    EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
    ExpectNear(c->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 0});
}

TEST_F(CameraTest, ViewportPointsOfRotatedAndMovedCameras) {
    // Turned 90 degrees about Y: it looks along world +X, its right is world -Z.
    Camera* yawed = MakeCamera({1, 2, 3}, {0, 90, 0}, 90.0f, 2.0f, "Yawed");
    ExpectNear(yawed->WorldToViewportPoint({11, 2, 3}), {0.5f, 0.5f, 10});
    ExpectNear(yawed->WorldToViewportPoint({11, 12, 3}), {0.5f, 1, 10});
    // The point is 10 ahead and 20 to the right, which is the half width at that depth with aspect
    // 2, so it lands on the right edge.
    ExpectNear(yawed->WorldToViewportPoint({11, 2, -17}), {1, 0.5f, 10});
    ExpectNear(yawed->WorldToViewportPoint({-9, 2, 3}), {0.5f, 0.5f, -10});
    // Pitched 90 degrees about X: it looks straight down, its up is world +Z.
    Camera* down = MakeCamera({0, 0, 0}, {90, 0, 0}, 90.0f, 1.0f, "Down");
    ExpectNear(down->WorldToViewportPoint({0, -10, 0}), {0.5f, 0.5f, 10});
    ExpectNear(down->WorldToViewportPoint({0, -10, 10}), {0.5f, 1, 10});
    ExpectNear(down->WorldToViewportPoint({0, 10, 0}), {0.5f, 0.5f, -10});
    // Orthographic: size is half the height, depth does not shrink anything.
    Camera* ortho = MakeCamera({0, 0, 0}, {0, 0, 0}, 60.0f, 2.0f, "Ortho");
    ortho->orthographic = true;
    ortho->orthographicSize = 5.0f;
    // The half height is 5 and the half width 5 * 2 = 10, so this is the top right corner. In the
    // next check x is 0.5 - 5 / 20 = 0.25 whatever the depth.
    ExpectNear(ortho->WorldToViewportPoint({10, 5, 3}), {1, 1, 3});
    ExpectNear(ortho->WorldToViewportPoint({-5, 0, 30}), {0.25f, 0.5f, 30});
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, 1, "Untagged");
    // The disabled and the inactive camera carry the tag and are made before the expected one, so
    // ignoring either state would return the wrong camera.
    Camera* disabled = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, 1, "Disabled");
    disabled->sceneObject()->SetTag("MainCamera");
    disabled->SetEnabled(false);
    Camera* inactive = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, 1, "Inactive");
    inactive->sceneObject()->SetTag("MainCamera");
    inactive->sceneObject()->SetActive(false);
    Camera* main = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, 1, "Main");
    main->sceneObject()->SetTag("MainCamera");
    Camera* later = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, 1, "Later");
    later->sceneObject()->SetTag("MainCamera");

    EXPECT_EQ(Camera::main(), main);
    // The list needs no tag but leaves out disabled and inactive cameras, and it keeps the order
    // of creation.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, main, later}));
    main->SetEnabled(false);
    // The change shows at once, with no frame in between.
    EXPECT_EQ(Camera::main(), later);
}

TEST_F(CameraTest, AspectFollowsTheScreenUntilSet) {
    // An aspect of 0 is not taken as a value: the camera goes on reporting a positive one.
    Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0}, 60, 0.0f);
    EXPECT_GT(c->aspect(), 0.0f);
    c->SetAspect(1.5f);
    EXPECT_FLOAT_EQ(c->aspect(), 1.5f);
    const float screen = c->aspect();
    c->SetAspect(std::nanf(""));
    EXPECT_NE(c->aspect(), screen);
}

// Adds renderers to the camera fixture. A test sets up cameras and boxes, runs a frame, and then
// reads isVisible.
class VisibilityTest : public CameraTest {
protected:
    // The bounds stay at their defaults, and the offsets of 0.4 and 0.9 in the table below rely on
    // that size. The renderer is fetched through its base type.
    Renderer* Box(const char* name, const Vector3& pos, int layer = 0) {
        SceneObject* o = Spawn<MeshRenderer>(name);
        o->transform()->SetPosition(pos);
        o->SetLayer(layer);
        return o->GetComponent<Renderer>();
    }
};

TEST_F(VisibilityTest, RenderersSeenByAnyEnabledCameraWhoseMaskHoldsTheirLayer) {
    // The layer gets its name before GetMask looks it up below.
    LayerMask::SetLayerName(8, "Hidden");
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60.0f, 1.0f);
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 100.0f;
    // All layers but 8 are drawn, so the box on the unnamed layer 9 is still seen.
    cam->cullingMask = ~LayerMask::GetMask({"Hidden"});
    // About 5.77. The aspect is 1, so the same number serves as the half height for the box above.
    // A box centred at edge + 0.4 has its centre outside the view but still reaches into it, which
    // shows that the whole box is tested and not its centre.
    const float edge = 10.0f * std::tan(30.0f * kDeg2Rad);  // the view's half width at depth 10

    struct Case {
        const char* name;
        Vector3 pos;
        int layer;
        bool seen;
    } cases[] = {
        {"front", {0, 0, 10}, 0, true},
        {"behind", {0, 0, -10}, 0, false},
        {"past far plane", {0, 0, 101}, 0, false},
        {"straddles far plane", {0, 0, 100.4f}, 0, true},
        {"inside near plane", {0, 0, 0.1f}, 0, true},  // the box reaches past the near plane
        {"beside", {50, 0, 10}, 0, false},
        {"straddles right edge", {edge + 0.4f, 0, 10}, 0, true},
        {"just past right edge", {edge + 0.9f, 0, 10}, 0, false},  // its near face is out too
        {"above", {0, edge + 0.9f, 10}, 0, false},
        {"culled layer", {0, 0, 10}, 8, false},
        {"other layer", {0, 0, 10}, 9, true},
    };
    std::vector<Renderer*> boxes;
    for (const Case& k : cases) boxes.push_back(Box(k.name, k.pos, k.layer));
    // Creating a renderer in view is not enough: the answer stays false until a render phase has
    // run.
    for (Renderer* r : boxes) EXPECT_FALSE(r->isVisible()) << "before any render phase";
    Frames(1);
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->isVisible(), cases[i].seen) << cases[i].name;

    Renderer* front = boxes[0];
    front->SetEnabled(false);
    // Disabling a renderer takes effect without waiting for a frame.
    EXPECT_FALSE(front->isVisible());
    front->SetEnabled(true);
    // The renderer was enabled again just above, so only the inactive object can hide it in this
    // frame.
    front->sceneObject()->SetActive(false);
    Frames(1);
    EXPECT_FALSE(front->isVisible());
    front->sceneObject()->SetActive(true);

    // A second camera looking back sees what is behind; without cameras nothing is seen.
    Camera* back = MakeCamera({0, 0, 0}, {0, 180, 0}, 60.0f, 1.0f, "Back");
    Frames(1);
    EXPECT_TRUE(boxes[1]->isVisible());
    EXPECT_TRUE(front->isVisible());
    // One camera is switched off through its component and the other through its object, and both
    // must count as off.
    cam->SetEnabled(false);
    back->sceneObject()->SetActive(false);
    Frames(1);
    for (Renderer* r : boxes) EXPECT_FALSE(r->isVisible());
}

TEST_F(VisibilityTest, WorldBoundsFollowTheTransform) {
    SceneObject* parent = world().CreateObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    SceneObject* o = world().CreateObject("Mesh", parent->transform());
    auto* r = o->AddComponent<MeshRenderer>();
    r->boundsCenter = {1, 0, 0};
    r->boundsSize = {2, 1, 4};
    o->transform()->SetLocalEulerAngles({0, 90, 0});
    // Turning 90 degrees about Y swaps the x and z sizes, {2, 1, 4} to {4, 1, 2}, and the parent's
    // scale doubles them to {8, 2, 4}. The centre {1, 0, 0} turns to {0, 0, -1}, doubles to {0, 0,
    // -2} and moves by the parent's 10 along x.
    Bounds b = r->bounds();
    ExpectNear(b.size(), {8, 2, 4});
    ExpectNear(b.center, {10, 0, -2});
}

// The render phase keeps a renderer's answer while nothing it depends on changed: whatever moves,
// turns, rescales, changes layer, box, field of view, clip planes, mask or screen, after every
// frame each renderer says what a fresh test of its box against every camera says.
TEST_F(VisibilityTest, EachPhaseAgreesWithAFreshTestWhateverChanged) {
    // A fixed seed makes a failing frame number come up again on the next run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-20.0f, 20.0f), unit(0.0f, 1.0f), turn(0.0f, 360.0f);
    // The two cameras face each other from z = -5 and z = 5, so many boxes are seen by one and not
    // the other.
    std::vector<Camera*> cams = {MakeCamera({0, 0, -5}, {0, 0, 0}, 60.0f, 1.5f, "A"),
                                 MakeCamera({0, 2, 5}, {0, 180, 0}, 40.0f, 1.0f, "B")};
    SceneObject* parent = world().CreateObject("Parent");
    std::vector<Renderer*> boxes;
    for (int i = 0; i < 60; ++i) {
        Renderer* r = Box("R", {u(rng), u(rng) * 0.2f, u(rng)}, i % 3);
        // These 15 of the 60 boxes also move when only the parent does, so their own transforms
        // are not the only thing a kept answer depends on.
        if (i % 4 == 0) r->transform()->SetParent(parent->transform(), true);
        boxes.push_back(r);
    }
    int seen = 0, unseen = 0;
    for (int frame = 0; frame < 200; ++frame) {
        for (Renderer* r : boxes) {
            // One draw picks at most one change per box: 5 percent move, 2 percent change layer, 2
            // percent change size and 1 percent switch on or off. About 90 percent stay as they
            // are, which is where an outdated answer would show.
            const float x = unit(rng);
            if (x < 0.05f)
                r->transform()->SetPosition({u(rng), u(rng) * 0.2f, u(rng)});
            else if (x < 0.07f)
                r->sceneObject()->SetLayer(static_cast<int>(unit(rng) * 3));
            else if (x < 0.09f)
                r->boundsSize = {1 + unit(rng) * 3, 1, 1 + unit(rng) * 3};
            else if (x < 0.1f)
                r->SetEnabled(!r->enabled());
        }
        // About half the frames change neither a camera nor the parent. The cameras take turns by
        // frame number, and a mask drawn below 8 covers just layers 0 to 2, the ones the boxes
        // use.
        const float x = unit(rng);
        Camera* c = cams[frame % 2];
        if (x < 0.2f)
            c->transform()->SetEulerAngles({0, turn(rng), 0});
        else if (x < 0.3f)
            c->fieldOfView = 20.0f + unit(rng) * 80.0f;
        else if (x < 0.35f)
            c->farClipPlane = 5.0f + unit(rng) * 30.0f;
        else if (x < 0.4f)
            c->cullingMask = static_cast<int>(unit(rng) * 8);
        else if (x < 0.45f)
            c->SetAspect(0.5f + unit(rng) * 2.0f);
        else if (x < 0.5f)
            parent->transform()->SetPosition({u(rng), 0, u(rng)});
        else if (x < 0.52f)
            c->SetEnabled(!c->enabled());
        Frames(1);
        for (Renderer* r : boxes) {
            // Worked out from the current state: the renderer is enabled, and at least one enabled
            // camera draws its layer and has its box in view. Active state is left out because
            // this test never deactivates an object.
            bool expected = false;
            if (r->enabled())
                for (Camera* cam : cams)
                    if (cam->enabled() && cam->DrawsLayer(r->sceneObject()->layer()) &&
                        cam->InView(r->bounds()))
                        expected = true;
            ASSERT_EQ(r->isVisible(), expected) << "frame " << frame;
            (expected ? seen : unseen)++;
        }
    }
    // Of 200 * 60 = 12000 answers, each kind must come up more than 500 times, so the run cannot
    // pass with nearly everything hidden or nearly everything seen.
    EXPECT_GT(seen, 500);
    EXPECT_GT(unseen, 500);
}

}  // namespace
