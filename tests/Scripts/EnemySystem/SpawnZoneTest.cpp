// Spawn zones: wave sizes, weighted template picks, placement, the wave timeline, tracking and
// corpse hand-over, and the zone's behaviour without its companions.
#include <gtest/gtest.h>

#include "Platform/Rendering/Camera.h"
#include "Scripts/EnemySystem/CorpseCleanup.h"
#include "Scripts/EnemySystem/ZoneWaveManager.h"
#include "Scripts/Gameplay/NPCCullingController.h"
#include "Scripts/LevelSystem/EnemyLevelScaler.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"
#include "Scripts/Shell/DifficultyManager.h"
#include "Support/SceneHelpers.h"
#include "ZoneFixture.h"

using namespace platform;
using testing_support::ScopedRandomScript;

namespace {

using SpawnZoneTest = ZoneTest;

// Deaths are handled inside `Die`, so when this returns the zone's list is already updated and the
// next wave's routine may already be running.
void KillAll(SpawnZone* z) {
    std::vector<Ref<EnemyHealth>> tracked = z->Alive();  // dying enemies leave the list
    for (const Ref<EnemyHealth>& e : tracked)
        if (e) e->Die();
}

// The factors are 1, 1.5 and 2 for Easy, Medium and Hard, and the results replace the zone's own
// `minEnemies` and `maxEnemies`. For Hard with 3 and 1, the minimum becomes 6 and the maximum is
// raised to 6 as well.
TEST_F(SpawnZoneTest, WaveSizesScaleWithTheStoryDifficultyOnceWhenTheZoneWakes) {
    DifficultyManager* dm = Spawn<DifficultyManager>("Difficulty")->GetComponent<DifficultyManager>();
    using D = DifficultyManager::Difficulty;
    struct Case {
        D difficulty;
        int min, max;
        bool scale;
        int wantMin, wantMax;
    } cases[] = {
        {D::Easy, 2, 4, true, 2, 4},   {D::Medium, 2, 4, true, 3, 6}, {D::Hard, 2, 4, true, 4, 8},
        {D::Medium, 3, 5, true, 4, 8},  // 4.5 -> 4 and 7.5 -> 8: halves go to the even neighbour
        {D::Hard, 3, 1, true, 6, 6},    // a maximum below the minimum is raised to it
        {D::Hard, 5, 3, false, 5, 5},   // unscaled, still corrected
    };
    for (const Case& c : cases) {
        // The difficulty has to be set before `MakeZone`, because the zone scales its sizes while
        // it wakes.
        dm->CurrentDifficulty = c.difficulty;
        SpawnZone* z = MakeZone({0, 0, 0}, [&](SpawnZone& s) {
            s.minEnemies = c.min;
            s.maxEnemies = c.max;
            s.scaleWithDifficulty = c.scale;
        });
        EXPECT_EQ(z->minEnemies, c.wantMin) << static_cast<int>(c.difficulty) << " " << c.min;
        EXPECT_EQ(z->maxEnemies, c.wantMax) << static_cast<int>(c.difficulty) << " " << c.max;
        dm->CurrentDifficulty = D::Easy;  // read at waking only
        EXPECT_EQ(z->maxEnemies, c.wantMax);
    }
}

// With sizes 2 to 4, a draw of 0 must give 2 enemies and a draw of 1 must give 4, so the upper end
// can be reached.
TEST_F(SpawnZoneTest, WaveSizeDrawIncludesBothEnds) {
    for (float draw : {0.0f, 1.0f}) {
        SpawnZone* z = MakeZone({draw * 50, 0, 0}, [](SpawnZone& s) {
            s.minEnemies = 2;
            s.maxEnemies = 4;
        });
        {
            // The wave's size is the first number drawn on activation, so a script of one value
            // settles it and leaves the later draws free.
            ScopedRandomScript script({draw});
            z->SetActive(true);
        }
        // Four enemies come at 0, 0.3, 0.6 and 0.9 s and the closing wait ends at about 1.2 s, so
        // after 1.5 s even the larger wave is complete.
        Seconds(1.5);
        EXPECT_EQ(z->Alive().size(), draw == 0.0f ? 2u : 4u);
        EXPECT_FALSE(z->IsSendingWave());
    }
}

// The draw is multiplied by the sum of the usable weights and the entries are walked in order.
// With weights 1 and 3, 0.25 gives 1.0, which still belongs to A, while 0.26 gives 1.04 and falls
// to B.
TEST_F(SpawnZoneTest, TemplatesArePickedByWeightInListOrder) {
    SceneObject* a = EnemyTemplate("A");
    SceneObject* b = EnemyTemplate("B");
    SceneObject* c = EnemyTemplate("C");
    struct Case {
        std::vector<ZoneEnemy> enemies;
        float draw;
        std::string want;  // "" : nothing spawns
    } cases[] = {
        {{{a, 1}, {b, 3}}, 0.0f, "A"},
        {{{a, 1}, {b, 3}}, 0.25f, "A"},  // exactly on the boundary: the earlier entry
        {{{a, 1}, {b, 3}}, 0.26f, "B"},
        {{{a, 1}, {b, 3}}, 1.0f, "B"},
        {{{a, 0}, {nullptr, 5}, {c, 2}}, 0.0f, "C"},    // unusable entries are skipped
        {{{a, 0.1f}, {b, 0.1f}, {c, 0.1f}}, 1.0f, ""},  // rounding leaves a remainder at the top
    };
    int i = 0;
    for (const Case& k : cases) {
        SpawnZone* z = MakeZone({i++ * 20.0f, 0, 0}, [&](SpawnZone& s) {
            s.minEnemies = s.maxEnemies = 1;
            s.enemies = k.enemies;
        });
        // The values are used in order: wave size, template pick, then the two coordinates of the
        // point. A miss stops after the pick, so three of the five remain.
        ScopedRandomScript script({0.0f, k.draw, 0.5f, 0.5f, 0.5f});
        z->SetActive(true);
        if (k.want.empty()) {
            EXPECT_TRUE(z->Alive().empty());
            EXPECT_EQ(Random::ScriptRemaining(), 3u) << "a miss abandons the spawn without another try";
        } else {
            ASSERT_EQ(z->Alive().size(), 1u) << k.want;
            EXPECT_EQ(z->Alive()[0]->name(), k.want);
        }
    }
    // Nothing usable: no draw for the pick at all.
    SpawnZone* empty = MakeZone({200, 0, 0}, [](SpawnZone& s) {
        s.minEnemies = s.maxEnemies = 1;
        s.enemies.clear();
    });
    // The size takes the first value. With no entry to choose from, the second must still be there
    // afterwards.
    ScopedRandomScript script({0.0f, 0.5f});
    empty->SetActive(true);
    EXPECT_EQ(Random::ScriptRemaining(), 1u);
    // Five of the six cases spawn one enemy; the rounding case and the empty zone add none.
    EXPECT_EQ(Spawned(), 5u);
}

TEST_F(SpawnZoneTest, SpawnPointsLieInTheRotatedScaledBoxAndStandOnTheGround) {
    SpawnZone* z = nullptr;
    {
        // The zone is put together by hand so that its rotation, uneven scale and off-centre box
        // are set before it wakes. Different values on each axis make a swapped axis or a wrong
        // order of scaling and turning show up in the result.
        world().BeginBuild();
        SceneObject* o = world().CreateObject("Zone");
        o->transform()->SetPosition({10, 0, 20});
        o->transform()->SetEulerAngles({0, 90, 0});
        o->transform()->SetLocalScale({2, 1, 3});
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({4, 1, 2});
        box->SetCenter({1, 0, 0.5f});
        z = o->AddComponent<SpawnZone>();
        z->groundMask = kGroundMask;
        z->scaleWithDifficulty = false;
        z->minEnemies = z->maxEnemies = 1;
        z->enemies = {ZoneEnemy{grunt, 1}};
        world().EndBuild({o});
    }
    // The test does not set the trigger flag itself; the box is expected to be a trigger once the
    // zone is awake.
    EXPECT_TRUE(z->Box()->isTrigger());
    {
        // u = +0.5, v = -0.5: local (3, 0, -0.5), scaled (6, 0, -1.5), turned 90 degrees about Y.
        ScopedRandomScript script({0.0f, 0.0f, 1.0f, 0.0f});
        z->SetActive(true);
    }
    ASSERT_EQ(z->Alive().size(), 1u);
    Vector3 p = z->Alive()[0]->transform()->position();
    // The box centre (1, 0, 0.5) and size (4, 1, 2) give x = 1 + 0.5 * 4 = 3 and z = 0.5 - 0.5 * 2
    // = -0.5. After scaling to (6, 0, -1.5) the quarter turn gives (-1.5, 0, -6), and adding the
    // zone's position (10, 0, 20) gives (8.5, 0, 14).
    EXPECT_NEAR(p.x, 8.5f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, 14.0f, 1e-3f);
    Vector3 up = z->Alive()[0]->transform()->up();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);

    // On a slope the enemy stands along the surface normal.
    SceneObject* slope = world().CreateObject("Slope");
    // The ground ray hits the layers in the zone's mask, so without this layer the slope would not
    // count as ground.
    slope->SetLayer(kGroundLayer);
    slope->transform()->SetPosition({500, 0, 500});
    slope->transform()->SetEulerAngles({0, 0, 30});
    slope->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    SpawnZone* onSlope = MakeZone({500, 0, 500}, [](SpawnZone& s) { s.minEnemies = s.maxEnemies = 1; });
    onSlope->SetActive(true);
    ASSERT_EQ(onSlope->Alive().size(), 1u);
    Vector3 normal = slope->transform()->up();
    Vector3 enemyUp = onSlope->Alive()[0]->transform()->up();
    // Both vectors have length 1, so a dot product near 1 means that they point the same way.
    EXPECT_NEAR(glm::dot(normal, enemyUp), 1.0f, 1e-4f);
    // The slope is tilted about the Z axis, which leaves the forward direction alone. A forward
    // still along +Z shows that aligning the enemy to the ground did not also turn it about its
    // own up axis.
    EXPECT_NEAR(onSlope->Alive()[0]->transform()->forward().z, 1.0f, 1e-4f);
}

// A try that fails is repeated from the template pick on, not just with a new point; an enemy
// whose tries all fail is left out without ending the wave.
TEST_F(SpawnZoneTest, FailedTriesDrawANewTemplateAndPoint) {
    SceneObject* player = world().CreateObject("Player");
    player->transform()->SetPosition({-5, 0, -5});
    SpawnZone* nearPlayer = MakeZone({0, 0, 0}, [](SpawnZone& s) {
        s.minEnemies = s.maxEnemies = 1;
        s.minSpawnDistanceFromPlayer = 3;
    });
    nearPlayer->SetPlayer(player->transform());
    {
        // First try at the player's corner (too near), the second at the opposite corner.
        ScopedRandomScript script({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f});
        // One value goes to the wave size and three to each try (pick and two coordinates): 1 + 3
        // + 3 = 7. The first try lands on the player at (-5, -5), closer than the minimum of 3,
        // and the second at (5, 5). An empty script shows that the second try drew its template
        // anew.
        nearPlayer->SetActive(true);
        EXPECT_EQ(Random::ScriptRemaining(), 0u);
    }
    ASSERT_EQ(nearPlayer->Alive().size(), 1u);
    EXPECT_NEAR(nearPlayer->Alive()[0]->transform()->position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(nearPlayer->Alive()[0]->transform()->position().z, 5.0f, 1e-3f);

    // No ground layer: every try misses and the enemy is skipped; the wave goes on.
    SpawnZone* noGround = MakeZone({100, 0, 0}, [](SpawnZone& s) {
        s.minEnemies = s.maxEnemies = 2;
        // A mask of 0 names no layer, so the rays miss even though there is ground under the zone.
        s.groundMask = 0;
    });
    noGround->SetActive(true);
    Seconds(1);
    EXPECT_TRUE(noGround->Alive().empty());
    // The one enemy counted here is the one that `nearPlayer` spawned above.
    EXPECT_EQ(Spawned(), 1u);
}

TEST_F(SpawnZoneTest, NewEnemiesAreScaledGivenCullingReferencesAndTracked) {
    SceneObject* player = world().CreateObject("Player");
    // Level 3 is two levels above the first, and each adds 15 health, which gives the 200 + 15 * 2
    // expected below.
    player->AddComponent<PlayerLevelSystem>()->level = 3;
    SceneObject* cam = world().CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();

    SceneObject* scaled = EnemyTemplate("Scaled");
    scaled->GetComponent<EnemyHealth>()->maxHealth = 200;
    auto* scaler = scaled->AddComponent<EnemyLevelScaler>();
    // A base of 0 makes the scaler take the enemy's own maximum of 200 as its base. That must be
    // stored in the spawned copy and not in the template, as the last check of this part confirms.
    scaler->baseMaxHealth = 0;
    scaler->scaleWithDifficulty = false;
    scaled->AddComponent<NPCCullingController>();
    SceneObject* untracked = EnemyTemplate("Untracked", false);

    world().BeginBuild();
    SceneObject* mo = world().CreateObject("Manager");
    auto* manager = mo->AddComponent<ZoneWaveManager>();
    // The manager knows a player but no camera, while the world does have a main camera. This
    // tells apart a reference handed over by the manager from one that the culling component found
    // by itself.
    manager->player = player->transform();  // no camera
    world().EndBuild({mo});

    SpawnZone* z = MakeZone({0, 0, 0}, [&](SpawnZone& s) {
        s.minEnemies = s.maxEnemies = 2;
        s.enemies = {ZoneEnemy{scaled, 1}};
    });
    z->SetActive(true);
    // Just the first of the wave's two enemies comes inside the activation, which leaves time to
    // change the template list before the second.
    ASSERT_EQ(z->Alive().size(), 1u);
    EnemyHealth* hp = z->Alive()[0].get();
    EXPECT_EQ(hp->GetComponent<EnemyLevelScaler>()->baseMaxHealth, 200);
    EXPECT_EQ(hp->MaxHealth(), 200 + 15 * 2);
    auto* culling = hp->GetComponent<NPCCullingController>();
    EXPECT_EQ(culling->player.get(), player->transform());
    EXPECT_EQ(culling->playerCamera.get(), nullptr) << "the main camera taken at waking is replaced by none";
    EXPECT_EQ(scaled->GetComponent<EnemyLevelScaler>()->baseMaxHealth, 0) << "the template is untouched";

    // An enemy without EnemyHealth is created but never tracked.
    z->enemies = {ZoneEnemy{untracked, 1}};
    // The second enemy is due 0.3 s after the first and is picked from the replaced list, so 0.4 s
    // is enough to see it: two spawned, one tracked.
    Seconds(0.4);
    EXPECT_EQ(Spawned(), 2u);
    EXPECT_EQ(z->Alive().size(), 1u);
}

// The sequence is an enemy at once, 0.3 s between enemies and after the last one, then 8 s of
// pause from the last death to the next wave. Each wait may overrun by less than a frame, because
// the routine goes on at the first frame after its time is up.
TEST_F(SpawnZoneTest, WaveTimelineInstantFirstWaveIntervalsAndPauseAfterTheLastDeath) {
    SpawnZone* z = MakeZone({0, 0, 0}, [](SpawnZone& s) { s.minEnemies = s.maxEnemies = 4; });
    Frames(1);
    z->SetActive(true);
    EXPECT_EQ(Spawned(), 1u) << "the first enemy comes inside the activation";
    RunUntilSpawned(4);
    const std::vector<double> t = ZoneSpawnProbe::Times();
    ASSERT_EQ(t.size(), 4u);
    for (size_t i = 1; i < t.size(); ++i) {
        EXPECT_GE(t[i] - t[i - 1], 0.3);
        EXPECT_LT(t[i] - t[i - 1], 0.3 + kFrame);
    }
    EXPECT_TRUE(z->IsSendingWave()) << "the wait also follows the last spawn";
    while (z->IsSendingWave()) Frames(1);
    EXPECT_GE(world().time().time - t[3], 0.3);
    EXPECT_LT(world().time().time - t[3], 0.3 + kFrame);

    Frames(10);
    // The list is copied because deaths remove entries from the zone's own one; the copy also
    // keeps the corpses in reach for the checks below.
    std::vector<Ref<EnemyHealth>> tracked = z->Alive();
    for (size_t i = 0; i < 3; ++i) tracked[i]->Die();
    EXPECT_FALSE(z->IsSendingWave()) << "enemies are left";
    EXPECT_EQ(z->Alive().size(), 1u);
    Ref<CorpseCleanup> cleanup = tracked[0]->GetComponent<CorpseCleanup>();
    EXPECT_TRUE(cleanup) << "a dead enemy gets a corpse clean-up";
    tracked[3]->Die();
    double lastDeath = world().time().time;
    // The zone counts as sending from the moment the last enemy dies, so the 8 s pause is already
    // part of the next wave's routine.
    EXPECT_TRUE(z->IsSendingWave());
    double next = RunUntilSpawned(5);
    EXPECT_GE(next - lastDeath, 8.0);
    EXPECT_LT(next - lastDeath, 8.0 + kFrame);
    EXPECT_TRUE(tracked[0]);
    // All four died at the same moment, and the next wave came about 8 s later. With 2.1 s more
    // the corpse passes its 10 s.
    Seconds(2.1);
    EXPECT_FALSE(tracked[0]) << "corpses go destroyCorpseAfter (10 s) after the death";

    // Without an instant first wave the first enemy comes after the pause.
    ZoneSpawnProbe::Times().clear();
    // The first zone's second wave of four needs 0.9 s from its first enemy to its last, so it
    // finished within the 2.1 s above. Its enemies are alive and hold back a third wave, so the
    // spawns counted from here belong to this zone.
    SpawnZone* late = MakeZone({100, 0, 0}, [](SpawnZone& s) {
        s.minEnemies = s.maxEnemies = 1;
        s.firstWaveInstant = false;
    });
    late->SetActive(true);
    double start = world().time().time;
    EXPECT_EQ(Spawned(), 0u);
    EXPECT_GE(RunUntilSpawned(1) - start, 8.0);
    EXPECT_LT(world().time().time - start, 8.0 + kFrame);
}

// The player is 30 units from the zone and the culling distance is 5, so the new enemy is switched
// off soon after it appears. For the zone that is a death like any other: it leaves the list and
// gets its corpse delay.
TEST_F(SpawnZoneTest, CulledByDeactivationCountsAsDeadAndIsDestroyedAfterTheCorpseDelay) {
    SceneObject* player = world().CreateObject("Player");
    player->transform()->SetPosition({0, 0, -30});
    // The culling goes onto the template before anything spawns, since the enemies are copies of
    // it.
    auto* culling = grunt->AddComponent<NPCCullingController>();
    culling->disableGameObject = true;
    culling->useViewCulling = false;
    culling->maxDistance = 5;

    SpawnZone* z = MakeZone({0, 0, 0}, [](SpawnZone& s) {
        s.minEnemies = s.maxEnemies = 1;
        s.destroyCorpseAfter = 3;
    });
    world().BeginBuild();
    SceneObject* mo = world().CreateObject("Manager");
    auto* manager = mo->AddComponent<ZoneWaveManager>();
    manager->player = player->transform();
    // The test does not activate the zone itself; the manager does that for the zones in its list.
    manager->zones = {z};
    world().EndBuild({mo});

    Frames(1);
    ASSERT_EQ(z->Alive().size(), 1u);
    Ref<SceneObject> enemy = z->Alive()[0]->sceneObject();
    for (int i = 0; i < 64 && enemy->activeSelf(); ++i) Frames(1);
    ASSERT_FALSE(enemy->activeSelf()) << "hidden by culling within its first test";
    EXPECT_TRUE(z->Alive().empty());
    EXPECT_NE(enemy->GetComponent<CorpseCleanup>(), nullptr);
    // The corpse delay is 3 s: the enemy must still exist two frames before that and be gone one
    // frame after it.
    Seconds(3.0 - 2 * kFrame);
    EXPECT_TRUE(enemy);
    Seconds(3 * kFrame);
    EXPECT_FALSE(enemy);
}

// The death comes two frames after the spawn, well inside the 0.3 s closing wait. The pause starts
// when that wait ends, so the next enemy is due 0.3 + 8 s after the spawn, not 8 s after the
// death. Two waits in a row may each overrun by a frame, hence the wider upper bound.
TEST_F(SpawnZoneTest, ClearedWaveDuringTheFinalWaitStillLeadsToTheNextWave) {
    SpawnZone* z = MakeZone({0, 0, 0}, [](SpawnZone& s) { s.minEnemies = s.maxEnemies = 1; });
    Frames(1);
    z->SetActive(true);
    double spawned = world().time().time;
    Frames(2);
    KillAll(z);  // still inside the wave's closing wait
    EXPECT_TRUE(z->Alive().empty());
    double next = RunUntilSpawned(2);
    EXPECT_GE(next - spawned, 0.3 + 8.0);
    EXPECT_LT(next - spawned, 0.3 + 8.0 + 2 * kFrame);
}

// Without tracked enemies no death will ever report to the zone, so the end of a wave itself has
// to lead to the next one, or the zone would stay silent.
TEST_F(SpawnZoneTest, WavesThatTrackNobodyKeepComing) {
    SceneObject* plain = EnemyTemplate("Plain", false);
    SpawnZone* z = MakeZone({0, 0, 0}, [&](SpawnZone& s) {
        s.minEnemies = s.maxEnemies = 1;
        s.enemies = {ZoneEnemy{plain, 1}};
    });
    z->SetActive(true);
    EXPECT_EQ(Spawned(), 1u);
    // The second and third enemies each need 0.3 + 8 s, so the third comes after about 16.6 s,
    // within the limit of 20.
    RunUntilSpawned(3, 20);
    EXPECT_EQ(Spawned(), 3u);

    // A first wave of size 0 ends inside the activation; the zone is not left without a wave.
    SpawnZone* zero = MakeZone({100, 0, 0}, [](SpawnZone& s) { s.minEnemies = s.maxEnemies = 0; });
    zero->SetActive(true);
    EXPECT_TRUE(zero->IsSendingWave());
    // The size is drawn after the pause, so values changed while the pause runs still apply to the
    // coming wave.
    zero->minEnemies = zero->maxEnemies = 1;
    zero->enemies = {ZoneEnemy{grunt, 1}};
    Seconds(8.1);
    EXPECT_EQ(zero->Alive().size(), 1u);
}

// Reactivating the object does not resume the routine: the second enemy, due after 0.3 s, is still
// missing after 1 s. The handle left behind must not pass for a running wave, or the death of the
// one tracked enemy would start nothing.
TEST_F(SpawnZoneTest, DeathAfterTheWaveRoutineWasCutOffStartsTheNextWave) {
    SpawnZone* z = MakeZone({0, 0, 0}, [](SpawnZone& s) { s.minEnemies = s.maxEnemies = 3; });
    z->SetActive(true);
    ASSERT_EQ(z->Alive().size(), 1u);
    // Deactivating the zone's object ends its routine mid-wave, leaving the zone's handle behind.
    z->sceneObject()->SetActive(false);
    z->sceneObject()->SetActive(true);
    Seconds(1);
    EXPECT_EQ(z->Alive().size(), 1u);
    EXPECT_FALSE(z->IsSendingWave());
    KillAll(z);
    EXPECT_TRUE(z->IsSendingWave());
    // The pause ends after 8 s and the second enemy of the new wave follows 0.3 s later, so at 8.1
    // s there is exactly one.
    Seconds(8.1);
    EXPECT_EQ(z->Alive().size(), 1u);
}

// The argument decides whether the tracked enemies are despawned too. With false they live on and
// their deaths still reach the zone, though they are off its list.
TEST_F(SpawnZoneTest, ResetZoneForgetsEnemiesThatStillReportToIt) {
    SpawnZone* z = MakeZone({0, 0, 0}, [](SpawnZone& s) { s.minEnemies = s.maxEnemies = 2; });
    z->SetActive(true);
    Seconds(1);
    std::vector<Ref<EnemyHealth>> former = z->Alive();
    ASSERT_EQ(former.size(), 2u);
    z->ResetZone(false);
    EXPECT_TRUE(z->Alive().empty());
    former[0]->Die();  // finds the list empty and no routine: the first wave again, at once
    EXPECT_EQ(z->Alive().size(), 1u);
    // Two enemies came from the first wave and one from the wave restarted by the death.
    EXPECT_EQ(Spawned(), 3u);

    Ref<EnemyHealth> fresh = z->Alive()[0];
    z->ResetZone(true);
    EXPECT_TRUE(z->Alive().empty());
    // The despawned enemy is checked after a frame, and the reference then shows that it is gone.
    Frames(1);
    EXPECT_FALSE(fresh);
    EXPECT_TRUE(former[1]) << "no longer tracked, so not despawned";
}

TEST_F(SpawnZoneTest, MissingCompanionsWarnAndKeepTheZoneSafe) {
    // The last argument leaves out the box. A zone without one has no area to place enemies in, so
    // it spawns nothing, and it warns once even though a whole second passes.
    SpawnZone* noBox = MakeZone({0, 0, 0}, {}, false);
    noBox->SetActive(true);
    Seconds(1);
    EXPECT_TRUE(noBox->Alive().empty());
    EXPECT_EQ(Spawned(), 0u);
    EXPECT_EQ(log().Count("has no BoxCollider"), 1);

    // This zone is not activated: the missing difficulty is reported while it wakes, and the sizes
    // then stay as they were set.
    SpawnZone* noManager = MakeZone({0, 0, 0}, [](SpawnZone& s) {
        s.scaleWithDifficulty = true;
        s.minEnemies = 3;
        s.maxEnemies = 5;
    });
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "no DifficultyManager"));
    EXPECT_EQ(noManager->minEnemies, 3);
    EXPECT_EQ(noManager->maxEnemies, 5);
}

}  // namespace

namespace {

class SpawnZoneDataTest : public testing_support::TestWorld {
protected:
    testing_support::SceneSources scenes;
};

// A designer's zone that loads but can never do what was meant warns at load, with the place.
TEST_F(SpawnZoneDataTest, AZoneThatCannotSpawnOrCountsBelowZeroWarnsWithItsPlace) {
    // The expected warnings contain the line and column inside this text, so its line breaks and
    // indentation are part of the test. The 7, for example, is at column 103 of the second line;
    // moving it means changing the numbers below.
    scenes.Json("Zones", R"({"objects": [
  {"name": "Difficulty", "components": [{"type": "DifficultyManager", "fields": {"CurrentDifficulty": 7}}]},
  {"name": "Zone", "components": [{"type": "BoxCollider"},
    {"type": "SpawnZone", "fields": {"minEnemies": -3, "maxEnemies": -4}}]}]})");
    ASSERT_TRUE(testing_support::LoadFirstScene("Zones"));
    const std::string at = "Scene data warning in scene 'Zones' (registered text):";
    for (const std::string& w : {
             // A bad value is reported at the value itself, as in 4:52 for the -3. The missing
             // `groundMask` has no place of its own, so its warning points to 4:5, where the
             // SpawnZone component begins.
             at + "2:103, object 'Difficulty': field 'DifficultyManager.CurrentDifficulty': 7 is not a value "
                  "of "
                  "DifficultyManager::Difficulty (Easy = 0, Medium = 1, Hard = 2)",
             at + "4:5, object 'Zone': field 'SpawnZone.groundMask' names no layer: no ground ray can hit, "
                  "so the "
                  "zone never spawns",
             at + "4:52, object 'Zone': field 'SpawnZone.minEnemies' is -3; a wave cannot have fewer than 0 "
                  "enemies",
             at + "4:70, object 'Zone': field 'SpawnZone.maxEnemies' is -4, below minEnemies (-3); every "
                  "wave has "
                  "minEnemies enemies",
         })
        EXPECT_TRUE(log().Contains(LogLevel::Warning, w)) << w << "\n"
                                                          << testing::PrintToString(log().Messages());
}

}  // namespace
