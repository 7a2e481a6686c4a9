// Pooled bone effects: pools made at wake, strict round robin, placement and particle restart,
// switch-off timers (including the earlier timer cutting a reused copy short), and effects
// without a usable pool.
#include <gtest/gtest.h>

#include "Platform/Particles/ParticleSystem.h"
#include "Scripts/Presentation/MultiEffectSpawner.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Builds a character with a hand bone and two effect templates, one with a particle system and one
// without. Each test describes effects through Effect, wakes a spawner with MakeSpawner, then
// calls SpawnEffect and reads the pool and its index directly from the spawner's effect data.
class MultiEffectSpawnerTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        spark = world().CreateTemplate("Spark");
        auto* ps = spark->AddComponent<ParticleSystem>();
        // With play-on-awake off, a playing system in a copy points to the spawner having started
        // it, not to the copy merely being switched on.
        ps->playOnAwake = false;
        ps->loop = false;
        plain = world().CreateTemplate("Plain");
        character = world().CreateObject("Character");
        hand = SpawnChild<>(character, "Hand")->transform();
    }
    // The object stays inactive until the effects are assigned, because pools are built only once,
    // at wake. Activating it earlier would leave every effect without copies.
    MultiEffectSpawner* MakeSpawner(std::vector<EffectData> effects) {
        SceneObject* o = world().CreateObject("Spawner", character->transform());
        o->SetActive(false);
        auto* s = o->AddComponent<MultiEffectSpawner>();
        s->effects = std::move(effects);
        o->SetActive(true);
        return s;
    }
    EffectData Effect(SceneObject* prefab, int poolSize = 5) {
        EffectData d;
        d.name = "Hit";
        d.parentBone = hand;
        d.prefab = prefab;
        d.poolSize = poolSize;
        d.localOffset = {0, 0.5f, 0.25f};
        return d;
    }
    // Returns the highest active index, or -1 if no living copy is active, so it identifies the
    // last spawn only when the other copies are off.
    int ActiveCopy(const MultiEffectSpawner* s, int effect = 0) const {
        const auto& pool = s->effects[static_cast<size_t>(effect)].pool;
        int found = -1;
        for (size_t i = 0; i < pool.size(); ++i)
            if (pool[i] && pool[i]->activeSelf()) found = static_cast<int>(i);
        return found;
    }
    SceneObject* spark = nullptr;
    SceneObject* plain = nullptr;
    SceneObject* character = nullptr;
    Transform* hand = nullptr;
};

TEST_F(MultiEffectSpawnerTest, PoolsAreMadeAtWakeAndHandedOutRoundRobin) {
    EffectData d = Effect(spark);
    d.autoDisable = false;
    MultiEffectSpawner* s = MakeSpawner({d});
    const auto& pool = s->effects[0].pool;
    ASSERT_EQ(pool.size(), 5u);
    for (const auto& c : pool) {
        EXPECT_FALSE(c->activeSelf());
        EXPECT_EQ(c->transform()->parent(), hand);
    }
    std::vector<int> order;
    // Six spawns over five copies show the wrap from 4 back to 0. Switching all copies off first
    // leaves just the newly handed-out one for ActiveCopy to find.
    for (int i = 0; i < 6; ++i) {
        for (const auto& c : pool) c->SetActive(false);
        s->SpawnEffect(0);
        order.push_back(ActiveCopy(s));
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    // Without auto-disable every copy stays on until handed out again.
    for (int i = 0; i < 5; ++i) s->SpawnEffect(0);
    Seconds(3.0);
    for (const auto& c : pool) EXPECT_TRUE(c->activeSelf());

    // Placement: back on the bone, at the offset, identity rotation, particles restarted.
    SceneObject* first = pool[1].get();
    // Eleven spawns so far, and 11 % 5 = 1, so the next one hands out copy 1. Its parent, rotation
    // and playback are spoiled first, so the checks below pass only if the spawn restores them.
    first->transform()->SetParent(nullptr);
    first->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* ps = first->GetComponent<ParticleSystem>();
    ps->Stop();
    s->SpawnEffect(0);
    EXPECT_EQ(first->transform()->parent(), hand);
    EXPECT_EQ(first->transform()->localPosition(), Vector3(0, 0.5f, 0.25f));
    EXPECT_EQ(first->transform()->localRotation(), Quaternion(1, 0, 0, 0));
    EXPECT_TRUE(ps->isPlaying());
}

// With a pool of one, every spawn reuses the same copy. The second spawn at 1.5 s would last until
// 3.5 s on its own, but the first spawn's timer still fires at 2.0 s and switches the copy off.
TEST_F(MultiEffectSpawnerTest, TheEarlierTimerCutsAReusedCopyShort) {
    EffectData d = Effect(plain, 1);
    d.lifeTime = 2.0f;
    MultiEffectSpawner* s = MakeSpawner({d});
    SceneObject* copy = s->effects[0].pool[0].get();
    s->SpawnEffect(0);
    EXPECT_TRUE(copy->activeSelf());  // no particle system: still placed and shown
    Seconds(1.5);
    s->SpawnEffect(0);
    Seconds(0.6);  // 2.1 s after the first spawn
    EXPECT_FALSE(copy->activeSelf());
    s->SpawnEffect(0);
    world().SetTimeScale(0.0f);
    Frames(300);  // the timer counts game time
    EXPECT_TRUE(copy->activeSelf());
    world().SetTimeScale(1.0f);
    // Slightly more than the 2 s lifetime, so the last spawn's own timer has also run out.
    Seconds(2.05);
    EXPECT_FALSE(copy->activeSelf());
}

TEST_F(MultiEffectSpawnerTest, EffectsWithoutAUsablePool) {
    EffectData noBone = Effect(spark);
    noBone.name = "Boneless";
    noBone.parentBone = nullptr;
    EffectData none = Effect(spark, 0);
    EffectData negative = Effect(spark, -3);
    MultiEffectSpawner* s = MakeSpawner({Effect(spark, 2), noBone, none, negative});
    EXPECT_EQ(log().Count("MultiEffectSpawner: Effect Boneless missing prefab or parentBone!"), 1);
    log().Clear();
    // The missing-bone message belongs to waking; spawning a valid index whose pool is empty logs
    // nothing, even when repeated.
    for (int i : {1, 2, 3, 1}) s->SpawnEffect(i);
    EXPECT_TRUE(log().entries().empty());
    EXPECT_TRUE(s->effects[2].pool.empty());
    // Four effects make 0 to 3 valid, so these are the nearest indices outside on either side.
    for (int bad : {-1, 4}) s->SpawnEffect(bad);
    EXPECT_EQ(log().Count("MultiEffectSpawner: Invalid effect index!"), 2);
    // A template and bone given after the spawner woke still give no pool.
    s->effects[1].parentBone = hand;
    s->SpawnEffect(1);
    EXPECT_TRUE(s->effects[1].pool.empty());

    // A destroyed copy is skipped silently and the round robin moves on.
    world().DestroyImmediate(s->effects[0].pool[0].get());
    s->SpawnEffect(0);
    // The index advances from 0 to 1 although nothing was shown, so one destroyed copy costs one
    // spawn and doesn't block the rest.
    EXPECT_EQ(s->effects[0].poolIndex, 1);
    EXPECT_EQ(ActiveCopy(s), -1);
    s->SpawnEffect(0);
    EXPECT_EQ(ActiveCopy(s), 1);
}

TEST_F(MultiEffectSpawnerTest, AnOversizedPoolIsCutWithAWarning) {
    MultiEffectSpawner* s = MakeSpawner({Effect(plain, 1000000)});
    EXPECT_EQ(s->effects[0].pool.size(), static_cast<size_t>(MultiEffectSpawner::kMaxPoolSize));
    // The warning quotes the requested size, not the reduced one.
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "poolSize 1000000"));
}

}  // namespace
