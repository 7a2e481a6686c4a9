// Recording mode: the three keys in both orders (within one frame and across frames), the UI bit
// and roots, hiding and showing exactly the renderers that were on, the camera rules, the log
// lines, and recording mode winning over the visibility fixer.
#include <gtest/gtest.h>

#include "Platform/Input/KeyCode.h"
#include "Scripts/Presentation/PlayerCameraVisibilityFixer.h"
#include "Scripts/Presentation/RecordingModeToggle.h"
#include "Support/InputHelpers.h"
#include "VisibilityRecordingFixture.h"

using namespace platform;

namespace {

constexpr int kUiBit = 1 << 5;

class RecordingTest : public testing_support::VisiblePlayerTest {
protected:
    RecordingModeToggle* MakeToggle(bool logChanges = false) {
        player->SetActive(true);
        hud = world().CreateObject("HUD");
        SceneObject* o = world().CreateObject("Recording");
        o->SetActive(false);
        toggle = o->AddComponent<RecordingModeToggle>();
        toggle->playerRoot = player->transform();
        toggle->uiRoots = {Ref<SceneObject>(hud), Ref<SceneObject>()};
        toggle->logChanges = logChanges;
        o->SetActive(true);
        return toggle;
    }
    void Keys(const std::vector<KeyCode>& keys) {
        for (KeyCode k : keys) PressKey(k);
        Frames(2);
    }
    // "UP": interface and player shown; "u-": interface hidden, player shown; and so on.
    std::string State() const {
        bool uiShown = (cam->cullingMask & kUiBit) != 0;
        EXPECT_EQ(uiShown, hud->activeSelf());
        EXPECT_EQ(uiShown, toggle->IsUIVisible());
        EXPECT_EQ(body->enabled(), toggle->IsPlayerVisible());
        return std::string(uiShown ? "U" : "u") + (body->enabled() ? "P" : "p");
    }
    RecordingModeToggle* toggle = nullptr;
    SceneObject* hud = nullptr;
};

TEST_F(RecordingTest, KeysInBothOrders) {
    MakeToggle();
    EXPECT_EQ(State(), "UP");
    struct Step {
        std::vector<KeyCode> keys;
        const char* want;
    };
    using K = KeyCode;
    std::vector<std::vector<Step>> runs = {
        {{{K::F1}, "uP"}, {{K::F3}, "up"}, {{K::F3}, "UP"}},  // interface first, then both
        {{{K::F3}, "up"}, {{K::F1}, "Up"}, {{K::F3}, "up"}},  // both first, then the interface
        {{{K::F2}, "Up"}, {{K::F3}, "up"}, {{K::F2}, "uP"}, {{K::F1}, "UP"}},
        // One frame: F1 is tested before F3 whatever the order of the presses.
        {{{K::F1, K::F3}, "up"},
         {{K::F3}, "UP"},
         {{K::F3, K::F1}, "up"},
         {{K::F3}, "UP"},
         {{K::F2, K::F3}, "up"}},
        {{{K::F1, K::F2}, "up"}, {{K::F1, K::F2, K::F3}, "up"}},
    };
    for (const auto& run : runs) {
        int i = 0;
        for (const Step& s : run) {
            Keys(s.keys);
            EXPECT_EQ(State(), s.want) << "step " << i;
            ++i;
        }
        toggle->SetRecordingMode(false);
        EXPECT_EQ(State(), "UP");
    }
    // Holding a key switches once.
    testing_support::SetKey(world(), K::F1, true);
    Frames(10);
    testing_support::SetKey(world(), K::F1, false);
    Frames(1);
    EXPECT_EQ(State(), "uP");
}

TEST_F(RecordingTest, OnlyTheUiBitChangesAndRenderersDesignersSwitchedOffStayOff) {
    cam->cullingMask = 0x0F0F0F0F & ~kUiBit;
    MakeToggle();
    EXPECT_EQ(cam->cullingMask, 0x0F0F0F0F | kUiBit);  // waking shows everything
    EXPECT_FALSE(cape->enabled());                     // but leaves the cape as designed
    toggle->SetUIVisible(false);
    EXPECT_EQ(cam->cullingMask, 0x0F0F0F0F & ~kUiBit);
    toggle->SetPlayerVisible(false);
    toggle->SetPlayerVisible(false);  // a second hide keeps the first one's record
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(cape->enabled());
    toggle->SetPlayerVisible(true);
    EXPECT_TRUE(body->enabled());
    EXPECT_FALSE(cape->enabled());
    // Renderers added since the last switch are included; destroyed ones are skipped.
    MeshRenderer* sword = SpawnChild<MeshRenderer>(player, "Sword")->GetComponent<MeshRenderer>();
    toggle->SetPlayerVisible(false);
    EXPECT_FALSE(sword->enabled());
    world().DestroyImmediate(sword->sceneObject());
    toggle->SetPlayerVisible(true);
    EXPECT_TRUE(body->enabled());
}

TEST_F(RecordingTest, LogLinesAndAMissingUiLayer) {
    MakeToggle(true);
    EXPECT_EQ(log().Messages(), (std::vector<std::string>{}));
    toggle->SetRecordingMode(true);
    EXPECT_EQ(log().Messages(), (std::vector<std::string>{"[RecordingModeToggle] UI Visible = False",
                                                          "[RecordingModeToggle] Player Visible = False"}));
    for (bool logChanges : {true, false}) {
        log().Clear();
        SceneObject* o = world().CreateObject("Other");
        o->SetActive(false);
        auto* t = o->AddComponent<RecordingModeToggle>();
        t->uiLayerName = "Overlay";
        t->logChanges = logChanges;
        t->uiRoots = {Ref<SceneObject>(hud)};
        o->SetActive(true);
        EXPECT_EQ(log().Contains(
                      LogLevel::Warning,
                      "[RecordingModeToggle] UI layer 'Overlay' not found. Create/assign it in Wrenforge."),
                  logChanges);
        int mask = cam->cullingMask;
        t->SetUIVisible(false);
        EXPECT_EQ(cam->cullingMask, mask);  // no layer: only the roots react
        EXPECT_FALSE(hud->activeSelf());
        t->SetUIVisible(true);
        EXPECT_TRUE(hud->activeSelf());
        t->SetPlayerVisible(false);  // no player root: only the flag
        EXPECT_FALSE(t->IsPlayerVisible());
        if (!logChanges) {
            EXPECT_TRUE(log().entries().empty());
        }
    }
}

TEST_F(RecordingTest, ANewCameraTakesTheUiBitOnlyAtTheNextSwitch) {
    MakeToggle();
    toggle->SetUIVisible(false);
    world().DestroyImmediate(cam->sceneObject());
    SceneObject* second = world().CreateObject("Second Camera");
    Camera* other = second->AddComponent<Camera>();  // untagged: found as the first enabled one
    other->cullingMask = -1;
    Frames(1);
    EXPECT_EQ(other->cullingMask, -1);
    toggle->SetUIVisible(true);
    toggle->SetUIVisible(false);
    EXPECT_EQ(other->cullingMask, ~kUiBit);
    // An inactive camera that is set stays the target.
    second->SetActive(false);
    SceneObject* third = world().CreateObject("Third Camera");
    third->AddComponent<Camera>()->cullingMask = -1;
    Frames(1);
    toggle->SetUIVisible(true);
    EXPECT_EQ(other->cullingMask, -1);
    EXPECT_EQ(third->GetComponent<Camera>()->cullingMask, -1);
}

TEST_F(RecordingTest, RecordingModeWinsOverTheVisibilityFixer) {
    auto* fixer = player->AddComponent<PlayerCameraVisibilityFixer>();
    MakeToggle();
    Frames(20);
    EXPECT_TRUE(cape->enabled());  // the fixer shows what designers switched off
    cape->SetEnabled(false);
    Keys({KeyCode::F2});
    EXPECT_FALSE(body->enabled());
    // While paused and for a second of real time the fixer switches nothing on under the hidden
    // player: neither what recording mode hid nor the cape, off already.
    world().SetTimeScale(0.0f);
    MeshRenderer* late = SpawnChild<MeshRenderer>(player, "Late")->GetComponent<MeshRenderer>();
    late->SetEnabled(false);
    RealSeconds(1.0);
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(cape->enabled());
    EXPECT_FALSE(late->enabled());
    // Showing again switches on exactly what recording mode hid; the fixer then goes back to its
    // own rule and shows the rest at its next passes.
    Keys({KeyCode::F2});
    EXPECT_TRUE(body->enabled());
    EXPECT_FALSE(cape->enabled());
    EXPECT_FALSE(late->enabled());
    RealSeconds(0.6);
    EXPECT_TRUE(cape->enabled());
    EXPECT_TRUE(late->enabled());
    fixer->SetEnabled(false);
}

}  // namespace
