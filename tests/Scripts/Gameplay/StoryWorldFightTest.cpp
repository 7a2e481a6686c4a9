// The fight in play, on the shipped templates and the story world: a grunt bites a player in its
// reach and not one out of it; the sword's hits land within the level-scaled range at level 1 and,
// after continuing a save, at level 10, and each swing warns the grunt first.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Brakken/Damager.h"
#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"
#include "Platform/Foemind/Agent.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/Gameplay/NPCCullingController.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"
#include "Support/StoryWorldTest.h"

using namespace platform;

namespace {

// Ground with its navigation mesh, a player that only stands, and the shipped grunt facing it.
const char* kCamp = R"({"objects": [
    {"name": "Ground", "layer": 3, "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [80, 1, 80]}}]},
    {"name": "NavMesh", "components": [{"type": "NavMeshSurface", "fields": {"layerMask": 8, "cellSize": 0.5}}]},
    {"name": "Player", "tag": "Player", "components": [
        {"type": "Brakken.Stats", "fields": {"stats": [{"name": "Health", "value": 100, "minValue": 0, "maxValue": 100}]}},
        {"type": "Brakken.DamageReceiver"},
        {"type": "CharacterController", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}}]},
    {"template": "Enemies/Grunt", "name": "Grunt", "position": [0, 0, 1.1], "rotation": [0, 180, 0]}
]})";

class StoryWorldFightTest : public StoryWorldTest {
protected:
    int Bites() { return world().FindByPath("Player")->GetComponent<brakken::DamageReceiver>()->HitsTaken(); }

    // Six swings of the player's weapon at the story world's first grunt, kept alive in reach with
    // its clip running whatever the camera sees: each hit's amount lies in [lo, hi].
    void ExpectSwingsWithin(float lo, float hi) {
        SceneObject* grunt = world().FindByPath("Grunt");
        ASSERT_NE(grunt, nullptr);
        grunt->GetComponent<NPCCullingController>()->SetEnabled(false);
        std::vector<float> taken;
        auto* receiver = grunt->GetComponent<brakken::DamageReceiver>();
        auto token = receiver->onDamageTaken.AddListener([&](const float& a) { taken.push_back(a); });
        auto* agent = grunt->GetComponent<foemind::Agent>();
        const int warned = agent->GetCombat()->IncomingAttackCount();
        for (int i = 0; i < 6; ++i) {
            agent->UpdateHealth(100000, 100000);
            grunt->transform()->SetPosition({0, 0, 1.3f});
            PressKey(KeyCode::J);
            Seconds(0.6);
        }
        receiver->onDamageTaken.RemoveListener(token);
        EXPECT_EQ(taken.size(), 6u);
        EXPECT_EQ(agent->GetCombat()->IncomingAttackCount() - warned, 6) << "warned as each swing starts";
        for (float a : taken) {
            EXPECT_GE(a, lo);
            EXPECT_LE(a, hi);
        }
    }
};

TEST_F(StoryWorldFightTest, AGruntBitesAPlayerInItsReachAndNotOneOutOfIt) {
    SceneJson("Camp", kCamp);
    ASSERT_TRUE(testing_support::LoadFirstScene("Camp"));
    SceneObject* grunt = world().FindByPath("Grunt");
    auto* agent = grunt->GetComponent<foemind::Agent>();
    auto health = world().FindByPath("Player")->GetComponent<brakken::Stats>()->GetStat("Health");

    // In reach: the bite at once (its clip switches the mouth on at 0.3 s), one hit per bite,
    // then one every attack interval.
    Seconds(1.0);
    EXPECT_EQ(agent->AttacksStarted(), 1);
    EXPECT_EQ(Bites(), 1);
    EXPECT_GE(health->Value(), 95.0f);
    EXPECT_LE(health->Value(), 97.0f);
    Seconds(2.5);
    EXPECT_EQ(Bites(), 2);

    // A player who steps out of reach is chased; held back, the grunt bites the air.
    agent->StopMovement();
    world().FindByPath("Player")->transform()->SetPosition({0, 0, -6});
    Seconds(6.0);
    EXPECT_EQ(Bites(), 2);
    EXPECT_TRUE(agent->IsChasing());
    agent->ResumeMovement();
    Seconds(3.0);
    EXPECT_EQ(Bites(), 3);

    // Out of sight it stays where it is.
    world().FindByPath("Player")->transform()->SetPosition({0, 0, 30});
    Seconds(6.0);
    EXPECT_FALSE(agent->IsChasing());
    EXPECT_EQ(Bites(), 3);
}

TEST_F(StoryWorldFightTest, SwordHitsLandInTheScaledRangeAtLevelOneAndAfterContinuingALevelTenSave) {
    LoadStoryWorld();
    ExpectSwingsWithin(10.0f, 20.0f);

    PlayerLevelSystem::Instance()->AddXP(2611);
    ASSERT_EQ(PlayerLevelSystem::Instance()->Level(), 10);
    SaveWithTheHotkey();

    // A new run continues the save: the restore sets level 10 without a level-up, and the sword
    // follows it all the same.
    ContinueInANewRun();
    ASSERT_EQ(PlayerLevelSystem::Instance()->Level(), 10);
    auto* sword = world().FindFirstObjectByType<brakken::Damager>();
    ASSERT_EQ(sword->sceneObject()->name(), "Sword");
    EXPECT_FLOAT_EQ(sword->MinAmount(), 10.0f * 1.54f);
    EXPECT_FLOAT_EQ(sword->MaxAmount(), 20.0f * 1.54f);
    ExpectSwingsWithin(15.4f, 30.8f);
}

}  // namespace
