// The story world's presentation pieces as the scene file sets them up: idle NPCs turned to the
// player, the launched stone, one market prop, pooled sparks on the blacksmith's hand, the
// visibility fixer and recording mode on the player and interface, the start relays and scenery
// loaded from resources, removing the player's full-body IK component and the quest-tracker toggle.
#include <gtest/gtest.h>

#include "Platform/Input/KeyCode.h"
#include "Platform/Limbsolve/Sinewlock.h"
#include "Platform/Rendering/Camera.h"
#include "Scripts/Presentation/MoveForward.h"
#include "Scripts/Presentation/MultiEffectSpawner.h"
#include "Scripts/Presentation/PlayerCameraVisibilityFixer.h"
#include "Scripts/Presentation/QuestTrackerToggle.h"
#include "Scripts/Presentation/RandomNPCAnimationPlayer.h"
#include "Scripts/Presentation/RecordingModeToggle.h"
#include "Scripts/Presentation/RuntimeDestroyLimbsolve.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

using GameScenePresentationTest = testing_support::TestWorld;

TEST_F(GameScenePresentationTest, ThePiecesAreWiredAndRun) {
    ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
    Seconds(2.1);
    for (const LogEntry& e : log().entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.message;
    EXPECT_EQ(world().FindObjectsByType<RandomNPCAnimationPlayer>().size(), 2u);
    for (auto* idle : world().FindObjectsByType<RandomNPCAnimationPlayer>()) EXPECT_TRUE(idle->IsValid());
    EXPECT_TRUE(world().FindFirstObjectByType<MoveForward>()->CanMove());

    int shown = 0;
    for (Transform* prop : world().FindByPath("Market Props")->transform()->children())
        shown += prop->sceneObject()->activeSelf();
    EXPECT_EQ(shown, 1);

    auto* sparks = world().FindFirstObjectByType<MultiEffectSpawner>();
    ASSERT_EQ(sparks->effects.size(), 1u);
    EXPECT_EQ(sparks->effects[0].pool.size(), 3u);
    EXPECT_EQ(sparks->effects[0].poolIndex, 1);  // the first relay event spawned one
    EXPECT_EQ(world().FindByPath("Villagers/Blacksmith/Hand")->transform()->childCount(), 3);

    for (const char* loaded : {"Rocks", "Trees"}) EXPECT_NE(world().FindByPath(loaded), nullptr) << loaded;
    for (const char* on : {"Lanterns", "Banner 1", "Banner 2", "Torch"})
        EXPECT_TRUE(world().FindByPath(std::string("Utilities/StartRelays/") + on)->activeSelf()) << on;

    auto* fixer = world().FindFirstObjectByType<PlayerCameraVisibilityFixer>();
    EXPECT_EQ(fixer->playerRoot.get(), world().FindWithTag("Player")->transform());
    auto* recording = world().FindFirstObjectByType<RecordingModeToggle>();
    PressKey(KeyCode::F3);
    Frames(2);
    EXPECT_FALSE(recording->IsUIVisible());
    EXPECT_FALSE(recording->IsPlayerVisible());
    EXPECT_FALSE(world().FindByPath("HUD")->activeSelf());
    EXPECT_EQ(Camera::main()->cullingMask & (1 << 5), 0);
    PressKey(KeyCode::F3);
    Frames(2);
    EXPECT_TRUE(recording->IsUIVisible());
    EXPECT_TRUE(world().FindByPath("HUD")->activeSelf());

    world().FindFirstObjectByType<RuntimeDestroyLimbsolve>()->RemoveNow();
    Frames(1);
    EXPECT_EQ(world().FindFirstObjectByType<limbsolve::Sinewlock>(true), nullptr);
    EXPECT_NE(world().FindWithTag("Player"), nullptr);

    auto* tracker = world().FindFirstObjectByType<QuestTrackerToggle>();
    tracker->DisableQuestTracker();
    EXPECT_FALSE(world().FindByPath("QuestTracker")->activeSelf());
    tracker->EnableQuestTracker();
    EXPECT_TRUE(world().FindByPath("QuestTracker")->activeSelf());
}

}  // namespace
