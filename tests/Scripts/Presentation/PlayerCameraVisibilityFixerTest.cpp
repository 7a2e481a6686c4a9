// The player visibility fixer: its real-time schedule (also while paused), what each pass repairs
// and leaves alone, its one log line, and re-gathering its lists while the player is unseen.
#include <gtest/gtest.h>

#include "Platform/Rendering/LayerMask.h"
#include "Scripts/Presentation/PlayerCameraVisibilityFixer.h"
#include "VisibilityRecordingFixture.h"

using namespace platform;

namespace {

constexpr double kStep = 1.0 / 64.0;

class VisibilityFixerTest : public testing_support::VisiblePlayerTest {
protected:
    PlayerCameraVisibilityFixer* AddFixer() {
        fixer = player->AddComponent<PlayerCameraVisibilityFixer>();
        return fixer;
    }
    // Real time from now until `cond` holds (at most `limit` seconds).
    template <class F>
    double RealTimeUntil(F cond, double limit = 2.0) {
        double start = world().time().realtime;
        while (!cond() && world().time().realtime - start < limit) Frames(1);
        return world().time().realtime - start;
    }
    PlayerCameraVisibilityFixer* fixer = nullptr;
};

TEST_F(VisibilityFixerTest, PassesRunOnRealTimeWhilePaused) {
    AddFixer();
    player->SetActive(true);
    world().SetTimeScale(0.0f);
    Frames(1);
    // First pass 0.05 s after enabling; the cape the designer switched off is switched on.
    double first = RealTimeUntil([&] { return cape->enabled(); });
    EXPECT_NEAR(first + kStep, 0.05, kStep);
    EXPECT_EQ(world().time().time, 0.0);
    // Then every quarter second: a culled layer is repaired within it.
    body->sceneObject()->SetLayer(9);
    cam->cullingMask = ~(1 << 9);
    body->SetEnabled(false);
    double t = RealTimeUntil([&] { return body->enabled(); });
    EXPECT_LE(t, 0.25 + kStep);
    EXPECT_GT(t, 0.1);
    EXPECT_EQ(body->sceneObject()->layer(), 0);  // moved to "Default"
    // Re-enabling restarts the schedule.
    fixer->SetEnabled(false);
    fixer->SetEnabled(true);
    body->SetEnabled(false);
    EXPECT_NEAR(RealTimeUntil([&] { return body->enabled(); }), 0.05, kStep);
}

TEST_F(VisibilityFixerTest, WhatAPassRepairsAndWhatItLeavesAlone) {
    LayerMask::SetLayerName(9, "Culled");
    LayerMask::SetLayerName(10, "PlayerVisible");
    struct Case {
        std::string visibleLayer;
        bool animators;
        int wantLayer;
    } cases[] = {{"Default", false, 0}, {"Nope", false, 0}, {"PlayerVisible", true, 10}};
    for (const Case& c : cases) {
        cam->cullingMask = ~(1 << 9);
        SceneObject* hidden = SpawnChild<MeshRenderer>(player, "Stowed");
        hidden->SetActive(false);
        hidden->SetLayer(9);
        hidden->GetComponent<MeshRenderer>()->SetEnabled(false);
        body->sceneObject()->SetLayer(9);
        animator->SetEnabled(false);
        AddFixer();
        fixer->autoCheck = false;
        fixer->visibleLayerName = c.visibleLayer;
        fixer->forceEnableAnimators = c.animators;
        player->SetActive(true);
        fixer->CheckAndFixNow();
        EXPECT_EQ(body->sceneObject()->layer(), c.wantLayer) << c.visibleLayer;
        EXPECT_TRUE(cape->enabled());
        EXPECT_EQ(animator->enabled(), c.animators);
        // Inactive in hierarchy: neither enabled nor moved.
        EXPECT_FALSE(hidden->GetComponent<MeshRenderer>()->enabled());
        EXPECT_EQ(hidden->layer(), 9);
        world().DestroyImmediate(player);
        world().DestroyImmediate(cam->sceneObject());
        SetUp();
    }
    LayerMask::SetLayerName(9, "");
    LayerMask::SetLayerName(10, "");
}

TEST_F(VisibilityFixerTest, OneLogLineForAPassThatRepairsAndNoneOtherwise) {
    AddFixer();
    fixer->autoCheck = false;
    fixer->logWhenFixed = true;
    player->SetActive(true);
    fixer->CheckAndFixNow();
    EXPECT_EQ(log().Messages(),
              (std::vector<std::string>{
                  "[PlayerCameraVisibilityFixer] Fixed hidden player for camera 'Main Camera'."}));
    log().Clear();
    fixer->CheckAndFixNow();
    EXPECT_TRUE(log().entries().empty());
    body->SetEnabled(false);
    cape->SetEnabled(false);
    fixer->CheckAndFixNow();
    EXPECT_EQ(log().entries().size(), 1u);
    // Without any camera a pass does nothing.
    world().DestroyImmediate(cam->sceneObject());
    body->SetEnabled(false);
    fixer->CheckAndFixNow();
    EXPECT_FALSE(body->enabled());
}

TEST_F(VisibilityFixerTest, ListsAreGatheredAgainOnEveryPassWhileThePlayerIsUnseen) {
    AddFixer();
    player->SetActive(true);
    EXPECT_EQ(fixer->CacheCount(), 1);
    Frames(2);
    fixer->CheckAndFixNow();  // seen by the camera: lists kept
    EXPECT_EQ(fixer->CacheCount(), 1);
    player->transform()->SetPosition({0, 0, -50});  // behind the camera
    Frames(1);
    fixer->CheckAndFixNow();
    fixer->CheckAndFixNow();
    EXPECT_EQ(fixer->CacheCount(), 3);
    // A renderer added since is taken into the list at the end of a pass and repaired at the next.
    MeshRenderer* late = SpawnChild<MeshRenderer>(player, "Late")->GetComponent<MeshRenderer>();
    late->SetEnabled(false);
    fixer->CheckAndFixNow();
    EXPECT_FALSE(late->enabled());
    fixer->CheckAndFixNow();
    EXPECT_TRUE(late->enabled());
}

}  // namespace
