// The story world's scene file: its two zones near the player send their first waves at once, with
// enemies made from the templates standing on the ground and wired to the player and camera.
#include <gtest/gtest.h>

#include "Platform/Rendering/Camera.h"
#include "Scripts/EnemySystem/ZoneWaveManager.h"
#include "Scripts/Gameplay/NPCCullingController.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

using GameSceneZonesTest = testing_support::TestWorld;

TEST_F(GameSceneZonesTest, WavesSpawnNearThePlayer) {
    ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
    Seconds(1.0);
    for (const char* source : {"[SpawnZone]", "[EnemyLevelScaler]", "[PlayerLevelSystem]"})
        EXPECT_FALSE(log().Contains(LogLevel::Warning, source)) << testing::PrintToString(log().Messages());
    std::vector<EnemyHealth*> enemies = world().FindObjectsByType<EnemyHealth>();
    EXPECT_GE(enemies.size(), 6u) << "two zones of 3 to 6 on the default difficulty";
    ZoneWaveManager* manager = ZoneWaveManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    Vector3 player = manager->GetPlayerTransform()->position();
    for (EnemyHealth* e : enemies) {
        Vector3 p = e->transform()->position();
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << e->name();
        EXPECT_LT(glm::distance(p, player), 40.0f) << e->name();
        auto* culling = e->GetComponent<NPCCullingController>();
        ASSERT_NE(culling, nullptr);
        EXPECT_EQ(culling->playerCamera.get(), Camera::main());
        EXPECT_EQ(culling->player.get(), manager->GetPlayerTransform());
    }
}

}  // namespace
