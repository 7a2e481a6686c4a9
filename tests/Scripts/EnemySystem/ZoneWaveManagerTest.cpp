// Zone wave manager: switching zones by the player's distance with hysteresis, the distance pair's
// correction, and what it does without a player or for zones it does not list.
#include <gtest/gtest.h>

#include "Scripts/EnemySystem/ZoneWaveManager.h"
#include "ZoneFixture.h"

using namespace platform;

namespace {

class ZoneWaveManagerTest : public ZoneTest {
protected:
    ZoneWaveManager* MakeManager(Transform* playerTransform, std::vector<SpawnZone*> list,
                                 float activate = 80, float deactivate = 100) {
        world().BeginBuild();
        SceneObject* o = world().CreateObject("ZoneWaveManager");
        auto* m = o->AddComponent<ZoneWaveManager>();
        m->player = playerTransform;
        m->activateDistance = activate;
        m->deactivateDistance = deactivate;
        for (SpawnZone* z : list) m->zones.emplace_back(z);
        world().EndBuild({o});
        return m;
    }
    Transform* MakePlayer() { return world().CreateObject("Player")->transform(); }
};

TEST_F(ZoneWaveManagerTest, HysteresisBetweenTheTwoDistancesMeasuredToTheZoneTransform) {
    // The box lies 70 m ahead of the zone's own position; distances go to the position.
    SpawnZone* z = MakeZone({0, 0, 0}, [](SpawnZone& s) { s.minEnemies = s.maxEnemies = 1; });
    z->Box()->SetCenter({0, 0, 70});
    Transform* player = MakePlayer();
    MakeManager(player, {z});
    struct Step {
        float distance;
        bool active;
    } steps[] = {{81, false}, {80, true}, {99.5f, true}, {100, false}, {85, false}, {80, true}};
    bool first = true;
    for (const Step& s : steps) {
        player->SetPosition({0, 0, s.distance});
        Frames(1);
        EXPECT_EQ(z->IsActive(), s.active) << s.distance;
        if (s.active && first) {
            EXPECT_EQ(Spawned(), 1u) << "the first wave comes in the frame the zone turns on";
            first = false;
        }
    }
    // Coming back started a new wave, after its pause, beside the enemy still alive.
    EXPECT_EQ(z->Alive().size(), 1u);
    EXPECT_TRUE(z->IsSendingWave());
    Seconds(8.1);
    EXPECT_EQ(z->Alive().size(), 2u);
}

TEST_F(ZoneWaveManagerTest, DistancePairIsCorrectedWhenTheManagerWakes) {
    struct Case {
        float activate, deactivate, wantDeactivate;
    } cases[] = {{120, 100, 125}, {80, 100, 100}, {50, 50, 50}};
    for (const Case& c : cases) {
        ZoneWaveManager* m = MakeManager(nullptr, {}, c.activate, c.deactivate);
        EXPECT_EQ(m->activateDistance, c.activate);
        EXPECT_EQ(m->deactivateDistance, c.wantDeactivate) << c.activate << "/" << c.deactivate;
        EXPECT_EQ(ZoneWaveManager::Instance.get(), m) << "the last to wake wins";
    }

    // An equal pair: on at that distance or nearer, off beyond it.
    SpawnZone* z = MakeZone({0, 0, 0});
    Transform* player = MakePlayer();
    MakeManager(player, {z}, 50, 50);
    for (auto [d, on] : std::vector<std::pair<float, bool>>{{50, true}, {50.5f, false}, {50, true}}) {
        player->SetPosition({d, 0, 0});
        Frames(1);
        EXPECT_EQ(z->IsActive(), on) << d;
    }
}

TEST_F(ZoneWaveManagerTest, WithoutAPlayerOrAListingNothingIsSwitched) {
    SpawnZone* listed = MakeZone({0, 0, 0});
    SpawnZone* unlisted = MakeZone({5, 0, 0});
    MakeManager(nullptr, {listed});
    Transform* player = MakePlayer();
    MakeManager(player, {});
    Frames(3);
    EXPECT_FALSE(listed->IsActive());
    EXPECT_FALSE(unlisted->IsActive());

    // The player handed over at waking reaches the zone's minimum-distance test.
    SpawnZone* guarded = MakeZone({0, 0, 0}, [](SpawnZone& s) { s.minSpawnDistanceFromPlayer = 1000; });
    MakeManager(player, {guarded, nullptr});
    Frames(1);
    EXPECT_TRUE(guarded->IsActive());
    EXPECT_EQ(Spawned(), 0u);
}

}  // namespace
