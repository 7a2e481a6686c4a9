// Enemy health: mirroring, the single death notification and corpse clean-up.
#include <gtest/gtest.h>

#include "Platform/Brakken/Stats.h"
#include "Platform/Foemind/Health.h"
#include "Scripts/EnemySystem/CorpseCleanup.h"
#include "Scripts/EnemySystem/EnemyHealth.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Both members are shared by the enemies a test makes. `agent` follows the latest call to `Make`,
// while `deaths` adds up the notifications of all of them, so a test that makes several enemies
// resets the counter between its checks.
class EnemyHealthTest : public testing_support::TestWorld {
protected:
    EnemyHealth* Make(int maxHealth, bool pinned = true) {
        // The components are put together inside BeginBuild/EndBuild so that `maxHealth` and the
        // `Died` listener are in place before the enemy wakes and derives its health from them.
        world().BeginBuild();
        SceneObject* e = world().CreateObject("Enemy");
        agent = e->AddComponent<foemind::Health>();
        auto* s = e->AddComponent<brakken::Stats>();
        // The stat starts at 100 in a range of 0 to 1000, so a waking enemy with another health
        // visibly has to overwrite it: `Make(0)` must bring it from 100 to 1.
        s->AddStat("Health", 100, 0, 1000);
        if (pinned) s->PinStat("Health");
        auto* h = e->AddComponent<EnemyHealth>();
        h->maxHealth = maxHealth;
        h->Died.Add([this](EnemyHealth*) { ++deaths; });
        world().EndBuild({e});
        return h;
    }
    foemind::Health* agent = nullptr;
    int deaths = 0;
};

// A maximum of 0 stays 0 in the field. The correction to 1 goes into the current health and from
// there into the agent's two values and the stat.
TEST_F(EnemyHealthTest, WakesMirroredAndNonPositiveMaximumGivesOne) {
    EnemyHealth* h = Make(0);
    EXPECT_EQ(h->CurrentHealth(), 1);
    EXPECT_EQ(h->MaxHealth(), 0);
    EXPECT_EQ(agent->startingHealth, 1);
    EXPECT_EQ(agent->currentHealth, 1);
    EXPECT_EQ(h->GetComponent<brakken::Stats>()->GetStat("Health")->Value(), 1);
}

// Zero and negative damage change nothing. 100 - 40 leaves 60, which reaches the agent's current
// health but not its starting health; 60 more brings 0 and the one notification. The later hit,
// `Die` and the disabling all find the enemy already dead.
TEST_F(EnemyHealthTest, DiedIsRaisedExactlyOnceWhateverThePath) {
    EnemyHealth* h = Make(100);
    h->TakeDamage(0);
    h->TakeDamage(-3);
    EXPECT_EQ(h->CurrentHealth(), 100);
    h->TakeDamage(40);
    EXPECT_EQ(agent->currentHealth, 60);
    EXPECT_EQ(agent->startingHealth, 100);
    h->TakeDamage(60);
    EXPECT_EQ(h->CurrentHealth(), 0);
    EXPECT_TRUE(h->IsDead());
    h->TakeDamage(5);
    h->Die();
    h->SetEnabled(false);
    EXPECT_EQ(deaths, 1);
}

TEST_F(EnemyHealthTest, AgentHealthAtZeroDisableAndDestroyCountAsDeath) {
    EnemyHealth* a = Make(100);
    Frames(1);
    // Writing the agent's value directly bypasses `TakeDamage`, so the death is noticed in the
    // next frame.
    agent->currentHealth = 0;
    Frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a->CurrentHealth(), 100);  // the per-frame path does not touch it

    // The first enemy is still in the world but has already reported its death, so the count can
    // restart for the next one.
    deaths = 0;
    EnemyHealth* b = Make(100);
    b->sceneObject()->SetActive(false);
    EXPECT_EQ(deaths, 1);
    deaths = 0;
    EnemyHealth* c = Make(100);
    world().Destroy(c->sceneObject());
    Frames(1);
    EXPECT_EQ(deaths, 1);
}

// The second argument decides whether the health is refilled. Without a refill it is just capped:
// 80 becomes 50 under a new maximum of 50, but 100 - 70 = 30 already fits and stays, and the
// agent's starting health then stays too.
TEST_F(EnemyHealthTest, SetMaxHealthRules) {
    EnemyHealth* h = Make(100);
    h->SetMaxHealth(0, true);
    EXPECT_EQ(h->MaxHealth(), 1);
    EXPECT_EQ(h->CurrentHealth(), 1);
    h->SetMaxHealth(80, true);
    h->SetMaxHealth(50, false);
    EXPECT_EQ(h->CurrentHealth(), 50);
    h->SetMaxHealth(100, true);
    h->TakeDamage(70);
    int starting = agent->startingHealth;
    h->SetMaxHealth(50, false);
    EXPECT_EQ(h->CurrentHealth(), 30);
    EXPECT_EQ(agent->startingHealth, starting);
    EXPECT_EQ(deaths, 0);
}

// A delay of zero or less falls back to 10 s, which is 640 frames of 1/64 s; 2.5 s is 160 frames.
// Checking one frame earlier as well pins the delay to the exact frame.
TEST_F(EnemyHealthTest, CorpseCleanupDelays) {
    struct Case {
        float arg;
        int frames;  // 1/64 s frames until destroyed
    } cases[] = {{0, 640}, {-3, 640}, {2.5f, 160}};
    for (const Case& c : cases) {
        SceneObject* o = Spawn<CorpseCleanup>("Corpse");
        // The reference turns false once the object is destroyed; the raw pointer could not be
        // tested after that.
        Ref<SceneObject> ref(o);
        o->GetComponent<CorpseCleanup>()->DestroyAfterTime(c.arg);
        Frames(c.frames - 1);
        EXPECT_TRUE(ref) << c.arg;
        Frames(1);
        EXPECT_FALSE(ref) << c.arg;
    }
}

}  // namespace
