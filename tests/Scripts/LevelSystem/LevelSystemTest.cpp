// Player level system, experience reward, stats text and enemy level scaling.
#include <gtest/gtest.h>

#include <climits>

#include "Platform/Brakken/LockOn.h"
#include "Platform/Brakken/Stats.h"
#include "Platform/Foemind/Health.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/UI/Text.h"
#include "Scripts/EnemySystem/EnemyHealth.h"
#include "Scripts/LevelSystem/EnemyLevelScaler.h"
#include "Scripts/LevelSystem/OnEnemyDealth.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"
#include "Scripts/LevelSystem/PlayerStatsUIText.h"
#include "Scripts/Shell/DifficultyManager.h"
#include "Support/TestWorld.h"

using namespace platform;
using platform::brakken::Stats;

namespace {

// Tests call MakePlayer first, because it also sets stats. Start runs on the first frame, so tests
// that check its effect advance one frame before they look.
class LevelSystemTest : public testing_support::TestWorld {
protected:
    // A player with "Health" 100/100 (regen 1) and "Stamina" 50/50 (regen 2).
    PlayerLevelSystem* MakePlayer() {
        // The build stays open until the stats, their rates and the level system are all in place,
        // so the level system finds complete base values when it wakes.
        world().BeginBuild();
        SceneObject* p = world().CreateObject("Player");
        p->SetTag("Player");
        Stats* s = p->AddComponent<Stats>();
        // Designed regeneration rates, as scene data sets them.
        const FieldInfo* rate = TypeOf<brakken::Stat>()->FindField("regenRate");
        // The rate is written through reflection on the stat that AddStat returns. These rates are
        // the bases that later levels multiply.
        rate->set(s->AddStat("Health", 100, 0, 100).get(), Value(1.0f));
        rate->set(s->AddStat("Stamina", 50, 0, 50).get(), Value(2.0f));
        auto* ls = p->AddComponent<PlayerLevelSystem>();
        world().EndBuild({p});
        stats = s;
        return ls;
    }
    Stats* stats = nullptr;
};

TEST_F(LevelSystemTest, ThresholdSequenceAndIntCap) {
    PlayerLevelSystem* ls = MakePlayer();
    Frames(1);
    // Each threshold is the previous one times 1.25, rounded up: 125 x 1.25 = 156.25 gives 157,
    // and 157 x 1.25 = 196.25 gives 197.
    std::vector<int> expected = {100, 125,  157,  197,  247,  309,  387,  484,  605,  757,
                                 947, 1184, 1480, 1850, 2313, 2892, 3615, 4519, 5649, 7062};
    for (int lvl = 1; lvl <= 20; ++lvl) {
        EXPECT_EQ(ls->Level(), lvl);
        EXPECT_EQ(ls->XPToNextLevel(), expected[lvl - 1]) << "level " << lvl;
        // Granting exactly the threshold raises one level and leaves no experience over, so the
        // next pass starts from zero.
        ls->AddXP(ls->XPToNextLevel());
    }
    while (ls->Level() < 77) ls->AddXP(ls->XPToNextLevel());
    // Another step of 1.25 would give roughly 2.4 thousand million here, more than an int holds,
    // so the threshold stops at INT_MAX.
    EXPECT_EQ(ls->XPToNextLevel(), INT_MAX);
    // Nothing is left over from earlier grants, so this is exactly one threshold. The level still
    // rises and the capped threshold stays put.
    ls->AddXP(INT_MAX);
    EXPECT_EQ(ls->Level(), 78);
    EXPECT_EQ(ls->XPToNextLevel(), INT_MAX);
}

TEST_F(LevelSystemTest, OneBigGrantLevelsUpRepeatedlyAndLogsEachLevel) {
    PlayerLevelSystem* ls = MakePlayer();
    int raised = 0;
    ls->onLevelUp.AddListener([&] { ++raised; });
    Frames(1);
    // Zero and negative grants are ignored, so experience cannot be taken away through AddXP.
    ls->AddXP(0);
    ls->AddXP(-5);
    EXPECT_EQ(ls->CurrentXP(), 0);
    // 2611 is the sum of the first nine thresholds, 100 + 125 + 157 + 197 + 247 + 309 + 387 + 484
    // + 605. One call therefore ends at level 10 with nothing left and nine events raised.
    ls->AddXP(2611);
    EXPECT_EQ(ls->Level(), 10);
    EXPECT_EQ(ls->CurrentXP(), 0);
    EXPECT_EQ(raised, 9);
    EXPECT_TRUE(log().Contains("[PlayerLevelSystem] Level UP -> 2"));
    EXPECT_TRUE(log().Contains("[PlayerLevelSystem] Level UP -> 10"));
    // At the maximum level nothing changes, not even the experience.
    ls->maxLevel = 10;
    ls->AddXP(50);
    EXPECT_EQ(ls->CurrentXP(), 0);
}

TEST_F(LevelSystemTest, StatValuesAtLevels1_10_100) {
    PlayerLevelSystem* ls = MakePlayer();
    Frames(1);  // Start applies level 1 without refilling
    auto health = stats->GetStat("Health");
    auto stamina = stats->GetStat("Stamina");
    EXPECT_EQ(health->MaxValue(), 100);
    EXPECT_TRUE(health->RegenerationOn());
    // Maxima grow by 12 % of the base per level and regeneration by 25 %. At level 10 that is 100
    // x (1 + 9 x 0.12) = 208 and 1 x (1 + 9 x 0.25) = 3.25.
    struct Case {
        int level;
        float hMax, sMax, hRegen, sRegen;
    } cases[] = {{1, 100, 50, 1, 2}, {10, 208, 104, 3.25f, 6.5f}, {100, 1288, 644, 25.75f, 51.5f}};
    for (const Case& c : cases) {
        // The second argument refills the stats, which is why the current health equals the new
        // maximum below. The levels follow one another on the same stats, so growth must start
        // from the base each time.
        ls->ForceSetLevel(c.level, true);
        EXPECT_FLOAT_EQ(health->MaxValue(), c.hMax) << c.level;
        EXPECT_FLOAT_EQ(health->Value(), c.hMax) << c.level;
        EXPECT_FLOAT_EQ(stamina->MaxValue(), c.sMax) << c.level;
        EXPECT_FLOAT_EQ(health->RegenRate(), c.hRegen) << c.level;
        EXPECT_FLOAT_EQ(stamina->RegenRate(), c.sRegen) << c.level;
    }
    // A forced level is clamped at both ends: at least 1, and at most maxLevel, which is 100 here.
    ls->ForceSetLevel(0, false);
    EXPECT_EQ(ls->Level(), 1);
    ls->ForceSetLevel(500, false);
    EXPECT_EQ(ls->Level(), 100);
}

TEST_F(LevelSystemTest, SecondLevelSystemDestroysItsObjectAndMissingStatsWarn) {
    PlayerLevelSystem* first = MakePlayer();
    // The Ref turns false once its object is destroyed, so it can be tested after the frame where
    // a raw pointer would dangle.
    Ref<SceneObject> copy = Spawn<PlayerLevelSystem>("Copy");
    Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(PlayerLevelSystem::Instance(), first);
    EXPECT_FALSE(log().Contains("No Brakken Stats"));  // the copy did nothing more
    // Removing the first system frees the instance, and the next one to wake can take its place.
    world().DestroyImmediate(first->sceneObject());
    PlayerLevelSystem* bare = Spawn<PlayerLevelSystem>("Bare")->GetComponent<PlayerLevelSystem>();
    EXPECT_EQ(PlayerLevelSystem::Instance(), bare);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "[PlayerLevelSystem] No Brakken Stats found on Player."));
    // 150 passes the first threshold of 100 and leaves 50, short of the next 125. Levelling works
    // without any stats to raise.
    bare->AddXP(150);
    EXPECT_EQ(bare->Level(), 2);
}

TEST_F(LevelSystemTest, EnemyDeathGrantsExperienceAndDestroysEnemyTenSecondsLater) {
    PlayerLevelSystem* ls = MakePlayer();
    ls->ForceSetLevel(10, false);
    SceneObject* lockOnObj = Spawn<brakken::LockOn>("LockOn");
    SceneObject* enemy = Spawn<OnEnemyDealth>("Wolf");
    // The enemy is a lock-on target when it dies, so the death runs with a reference to it still
    // held elsewhere.
    lockOnObj->GetComponent<brakken::LockOn>()->AddTarget(enemy);
    Ref<SceneObject> ref(enemy);
    Frames(1);
    enemy->GetComponent<OnEnemyDealth>()->OnDeath();
    EXPECT_EQ(ls->CurrentXP(), 43);  // 25 + 2 x 9
    // A frame lasts 1/64 s, so 640 frames make the ten seconds and this stops one short.
    Frames(639);                     // 9.98 s
    EXPECT_TRUE(ref);
    Frames(1);  // 10 s
    EXPECT_FALSE(ref);
}

TEST_F(LevelSystemTest, RewardTable) {
    PlayerLevelSystem* ls = MakePlayer();
    // At the maximum level experience is no longer taken, so with the usual limit of 100 the level
    // 100 case would grant nothing.
    ls->maxLevel = 1000;
    // A threshold no reward reaches, written by member name as a save restore does.
    const FieldInfo* threshold = ls->GetType()->FindField("xpToNextLevel", kInstance | kNonPublic);
    ASSERT_NE(threshold, nullptr);
    ASSERT_TRUE(threshold->set(ls, Value(1000000)));
    OnEnemyDealth* reward = Spawn<OnEnemyDealth>("E")->GetComponent<OnEnemyDealth>();
    // The grant is xpReward + extra x (level - 1), for example 25 + 2 x 49 = 123 at level 50.
    // Negative inputs count as 0 before the sum: at level 6, -10 with 2 extra gives 0 + 10 = 10,
    // and -5 extra leaves 25.
    struct Case {
        int level, xpReward, extra;
        bool scale;
        int granted;
    } cases[] = {{1, 25, 2, true, 25},   {2, 25, 2, true, 27},    {10, 25, 2, true, 43},
                 {50, 25, 2, true, 123}, {100, 25, 2, true, 223}, {6, -10, 2, false, 0},
                 {6, -10, 2, true, 10},  {6, 25, -5, true, 25}};
    for (const Case& c : cases) {
        ls->ForceSetLevel(c.level, false);
        reward->xpReward = c.xpReward;
        reward->extraXpPerLevel = c.extra;
        reward->scaleXpWithPlayerLevel = c.scale;
        int before = ls->CurrentXP();
        // The same enemy can die repeatedly here because no frame passes, so its delayed
        // destruction does not come due.
        reward->OnDeath();
        EXPECT_EQ(ls->CurrentXP() - before, c.granted) << c.level << " " << c.xpReward << " " << c.extra;
    }
}

TEST_F(LevelSystemTest, StatsTextRoundsHalfToEven) {
    PlayerLevelSystem* ls = MakePlayer();
    Frames(1);
    ls->ForceSetLevel(7, false);
    SceneObject* hud = world().CreateObject("HUD");
    auto* ht = world().CreateObject("H", hud->transform())->AddComponent<Text>();
    auto* xt = world().CreateObject("X", hud->transform())->AddComponent<Text>();
    auto* lt = world().CreateObject("L", hud->transform())->AddComponent<Text>();
    // The text references are assigned while the build is open, so they are in place when the
    // component wakes.
    world().BeginBuild();
    SceneObject* ui = world().CreateObject("StatsText");
    auto* t = ui->AddComponent<PlayerStatsUIText>();
    t->healthText = ht;
    t->xpText = xt;
    t->levelText = lt;
    world().EndBuild({ui});
    auto health = stats->GetStat("Health");
    // Regeneration would move the value during the frame and spoil the exact halves.
    health->SetRegeneration(false);
    health->SetMaximum(150.5f);
    health->SetValue(99.5f);
    // 387 is the threshold of level 7 in the sequence above. The 40 granted next stays below it,
    // so no level-up changes the texts.
    ls->GetType()->FindField("xpToNextLevel", kInstance | kNonPublic)->set(ls, Value(387));
    ls->AddXP(40);
    Frames(1);
    // Halves go to the even neighbour: 99.5 becomes 100 and 150.5 becomes 150. Below, 100.5
    // becomes 100 and 151.5 becomes 152.
    EXPECT_EQ(ht->text, "100 / 150");
    health->SetMaximum(151.5f);
    health->SetValue(100.5f);
    Frames(1);
    EXPECT_EQ(ht->text, "100 / 152");
    EXPECT_EQ(xt->text, "40 / 387");
    EXPECT_EQ(lt->text, "Level: 7");
}

class ScalingTest : public LevelSystemTest {
protected:
    // The optional creature stat starts at 100, which the scaled health is later added to. Nothing
    // is scaled until a test calls Apply.
    EnemyLevelScaler* MakeEnemy(bool withStats) {
        world().BeginBuild();
        SceneObject* e = world().CreateObject("Enemy");
        e->AddComponent<foemind::Health>();
        if (withStats) e->AddComponent<Stats>()->AddStat("Health", 100, 0, 100);
        e->AddComponent<EnemyHealth>();
        auto* s = e->AddComponent<EnemyLevelScaler>();
        world().EndBuild({e});
        return s;
    }
    DifficultyManager* MakeDifficulty() {
        return Spawn<DifficultyManager>("Difficulty")->GetComponent<DifficultyManager>();
    }
};

TEST_F(ScalingTest, TablePerDifficultyAndLevel) {
    DifficultyManager* dm = MakeDifficulty();
    using D = DifficultyManager::Difficulty;
    // Health is 100 and damage 10, each times 1 + 0.15 x (level - 1), then times 1, 1.2 or 1.5 by
    // difficulty. With a difficulty the results lose their fraction: at level 2 on Hard, 172.5
    // gives 172 and 17.25 gives 17. Without one, damage keeps it, as in 11.5. Levels below 1 count
    // as 1.
    struct Case {
        int level;
        int none, easy, medium, hard;
        float dNone, dEasy, dMedium, dHard;
    } cases[] = {{1, 100, 100, 120, 150, 10, 10, 12, 15},
                 {2, 115, 115, 138, 172, 11.5f, 11, 13, 17},
                 {10, 235, 235, 282, 352, 23.5f, 23, 28, 35},
                 {50, 835, 835, 1002, 1252, 83.5f, 83, 100, 125},
                 {100, 1585, 1585, 1902, 2377, 158.5f, 158, 190, 237},
                 {0, 100, 100, 120, 150, 10, 10, 12, 15},
                 {-4, 100, 100, 120, 150, 10, 10, 12, 15}};
    EnemyLevelScaler* s = MakeEnemy(false);
    for (const Case& c : cases) {
        s->scaleWithDifficulty = false;
        s->Apply(c.level);
        EXPECT_EQ(s->ScaledMaxHealth(), c.none);
        EXPECT_EQ(s->ScaledDamage(), c.dNone);
        s->scaleWithDifficulty = true;
        std::pair<D, std::pair<int, float>> per[] = {
            {D::Easy, {c.easy, c.dEasy}}, {D::Medium, {c.medium, c.dMedium}}, {D::Hard, {c.hard, c.dHard}}};
        for (auto& [d, want] : per) {
            dm->CurrentDifficulty = d;
            s->Apply(c.level);
            EXPECT_EQ(s->ScaledMaxHealth(), want.first) << c.level << " " << static_cast<int>(d);
            EXPECT_EQ(s->ScaledDamage(), want.second) << c.level << " " << static_cast<int>(d);
        }
    }
    // Arena enemies take the arena difficulty; caps act before the multiplier.
    dm->CurrentDifficulty = D::Easy;
    dm->CurrentArenaDifficulty = D::Hard;
    s->isAreanaEnemy = true;
    s->maxHealthCap = 200;
    s->Apply(50);
    // Level 50 gives 835, capped to 200, then 200 x 1.5 = 300. Capping last, or using the Easy
    // setting, would give 200.
    EXPECT_EQ(s->ScaledMaxHealth(), 300);
    // A value outside the enum takes no multiplier.
    dm->CurrentArenaDifficulty = static_cast<D>(7);
    s->Apply(1);
    EXPECT_EQ(s->ScaledMaxHealth(), 100);
}

TEST_F(ScalingTest, HealthAndCreatureStatFollowTheScaledHealth) {
    DifficultyManager* dm = MakeDifficulty();
    dm->CurrentDifficulty = DifficultyManager::Difficulty::Medium;
    EnemyLevelScaler* s = MakeEnemy(true);
    s->Apply(1);
    auto* eh = s->GetComponent<EnemyHealth>();
    auto stat = s->GetComponent<Stats>()->GetStat("Health");
    EXPECT_EQ(eh->MaxHealth(), 120);
    EXPECT_EQ(eh->CurrentHealth(), 120);
    EXPECT_EQ(s->GetComponent<foemind::Health>()->currentHealth, 120);
    // The stat's own 100 plus the scaled 120. Applying level 10 later gives 100 + 282 = 382, so
    // the earlier bonus is replaced and not added to.
    EXPECT_EQ(stat->MaxValue(), 220);
    EXPECT_EQ(stat->Value(), 220);
    s->Apply(10);
    EXPECT_EQ(eh->MaxHealth(), 282);
    EXPECT_EQ(stat->MaxValue(), 382);
}

TEST_F(ScalingTest, MissingDifficultyManagerWarnsAndScalesWithoutFactor) {
    EnemyLevelScaler* s = MakeEnemy(false);
    s->Apply(10);
    EXPECT_EQ(s->ScaledMaxHealth(), 235);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "DifficultyManager"));
}

TEST_F(ScalingTest, DifficultyPersistsAcrossRestartAndClampsOnLoad) {
    DifficultyManager* dm = MakeDifficulty();
    EXPECT_EQ(dm->CurrentDifficulty, DifficultyManager::Difficulty::Medium);
    dm->SetHard();
    dm->SetArenaDifficulty(DifficultyManager::Difficulty::Easy);
    // The restart ends the old manager, so dm has to be fetched again. Only the stored preferences
    // carry the choice across.
    RestartWorld();
    dm = MakeDifficulty();
    EXPECT_EQ(dm->CurrentDifficulty, DifficultyManager::Difficulty::Hard);
    EXPECT_EQ(dm->CurrentArenaDifficulty, DifficultyManager::Difficulty::Easy);
    // Out-of-range numbers go to the nearest difficulty on load: -1 becomes Easy and 7 becomes
    // Hard.
    Preferences::SetInt("GAME_DIFFICULTY", -1);
    Preferences::SetInt("GAME_ARENA_DIFFICULTY", 7);
    RestartWorld();
    dm = MakeDifficulty();
    EXPECT_EQ(dm->CurrentDifficulty, DifficultyManager::Difficulty::Easy);
    EXPECT_EQ(dm->CurrentArenaDifficulty, DifficultyManager::Difficulty::Hard);
    // Only the stored key goes. The manager keeps Easy in memory and does not return to the Medium
    // it starts with when nothing is stored.
    dm->ResetDifficultyPref();
    EXPECT_EQ(dm->CurrentDifficulty, DifficultyManager::Difficulty::Easy);
    EXPECT_FALSE(Preferences::HasKey("GAME_DIFFICULTY"));
    // A second manager destroys its own object; the first keeps its values.
    Ref<SceneObject> second = Spawn<DifficultyManager>("Second");
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(DifficultyManager::Instance.get(), dm);
}

}  // namespace
