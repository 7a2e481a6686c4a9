// The fight in play, on the shipped templates and the story world: a grunt bites a player in its
// reach and not one out of it; the sword's hits land within the level-scaled range at level 1 and,
// after continuing a save, at level 10.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Brakken/Damager.h"
#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"
#include "Platform/Foemind/Agent.h"
#include "Platform/Input/InputService.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/Gameplay/NPCCullingController.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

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

class StoryWorldFightTest : public testing_support::TestWorld {
protected:
    int Bites() { return world().FindByPath("Player")->GetComponent<brakken::DamageReceiver>()->HitsTaken(); }

    // Swings the player's weapon `n` times against `target` (kept alive and in reach) and returns
    // the amounts its receiver took.
    std::vector<float> Swings(SceneObject* target, int n) {
        std::vector<float> taken;
        auto* receiver = target->GetComponent<brakken::DamageReceiver>();
        auto token = receiver->onDamageTaken.AddListener([&](const float& a) { taken.push_back(a); });
        auto* agent = target->GetComponent<foemind::Agent>();
        for (int i = 0; i < n; ++i) {
            agent->UpdateHealth(100000, 100000);
            target->transform()->SetPosition({0, 0, 1.3f});
            PressKey(KeyCode::J);
            Seconds(0.6);
        }
        receiver->onDamageTaken.RemoveListener(token);
        return taken;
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
    auto setUpWorld = [&] {
        ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
        Frames(2);
    };
    auto nearestGrunt = [&] {
        SceneObject* grunt = world().FindByPath("Grunt");
        EXPECT_NE(grunt, nullptr);
        // The camera's view does not matter here: keep the grunt's clip running.
        if (grunt) grunt->GetComponent<NPCCullingController>()->SetEnabled(false);
        return grunt;
    };
    setUpWorld();
    SceneObject* grunt = nearestGrunt();
    ASSERT_NE(grunt, nullptr);
    const std::vector<float> first = Swings(grunt, 6);
    EXPECT_EQ(first.size(), 6u);
    for (float a : first) {
        EXPECT_GE(a, 10.0f);
        EXPECT_LE(a, 20.0f);
    }

    PlayerLevelSystem::Instance()->AddXP(2611);
    ASSERT_EQ(PlayerLevelSystem::Instance()->Level(), 10);
    world().Service<InputService>().PressKey(KeyCode::F5);
    Frames(2);
    ASSERT_TRUE(log().Contains("[Save] Saved: "));

    RestartWorld();
    setUpWorld();
    Seconds(1.0);
    ASSERT_TRUE(log().Contains("[Save] Load complete."));
    ASSERT_EQ(PlayerLevelSystem::Instance()->Level(), 10);
    auto* sword = world().FindFirstObjectByType<brakken::Damager>();
    ASSERT_EQ(sword->sceneObject()->name(), "Sword");
    EXPECT_FLOAT_EQ(sword->MinAmount(), 10.0f * 1.54f);
    EXPECT_FLOAT_EQ(sword->MaxAmount(), 20.0f * 1.54f);
    grunt = nearestGrunt();
    ASSERT_NE(grunt, nullptr);
    const std::vector<float> hits = Swings(grunt, 6);
    EXPECT_EQ(hits.size(), 6u);
    for (float a : hits) {
        EXPECT_GE(a, 15.4f);
        EXPECT_LE(a, 30.8f);
    }
}

}  // namespace
