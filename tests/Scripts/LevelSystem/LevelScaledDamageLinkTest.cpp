// Level-scaled player damage: the multiplier and its clamps, scaling that never compounds, the
// kept range of a weapon, records that cannot be copied, int amounts and cyclic records.
#include <gtest/gtest.h>

#include "Platform/Brakken/AttackTrigger.h"
#include "Platform/Brakken/Damager.h"
#include "Platform/Brakken/Stats.h"
#include "Scripts/LevelSystem/LevelScaledDamageLink.h"
#include "Support/TestWorld.h"

using namespace platform;
using platform::brakken::AttackTrigger;
using platform::brakken::Damager;

namespace lsdtest {

// Held through a shared pointer and neither a value record nor serialisable: cannot be copied.
struct SharedAmount {
    PLATFORM_RECORD(SharedAmount)
    float amount = 7.0f;
};
// A value record with an int amount.
struct IntAmount {
    PLATFORM_RECORD(IntAmount)
    int amount = 7;
};
// A serialisable class (copied through JSON).
struct JsonAmount {
    PLATFORM_RECORD(JsonAmount)
    float Amount = 3.0f;
};
// A record that reaches itself and holds its amount one level down.
struct Node {
    PLATFORM_RECORD(Node)
    std::shared_ptr<Node> next;
    std::shared_ptr<SharedAmount> inner;
};

// This statModifier hides the one inherited from Damager, and Reflect registers it under the same
// field name. The record is shared by pointer and carries no flag that would allow a copy, so it
// has to be scaled in place.
class ClubDamager : public Damager {
    PLATFORM_OBJECT(ClubDamager, Damager)
public:
    std::shared_ptr<SharedAmount> statModifier = std::make_shared<SharedAmount>();
};
class FistDamager : public Damager {
    PLATFORM_OBJECT(FistDamager, Damager)
public:
    IntAmount statModifier;
};
class WandDamager : public Damager {
    PLATFORM_OBJECT(WandDamager, Damager)
public:
    std::shared_ptr<JsonAmount> statModifier = std::make_shared<JsonAmount>();
};
class LoopDamager : public Damager {
    PLATFORM_OBJECT(LoopDamager, Damager)
public:
    // Null until a test fills it, which has to happen before the build ends so that the link finds
    // the amount when it wakes.
    std::shared_ptr<Node> statModifier;
};

void SharedAmount::Reflect(TypeBuilder<SharedAmount>& b) {
    b.Field("amount", &SharedAmount::amount);
}
void IntAmount::Reflect(TypeBuilder<IntAmount>& b) {
    b.Flags(kTypeValueType).Field("amount", &IntAmount::amount);
}
void JsonAmount::Reflect(TypeBuilder<JsonAmount>& b) {
    // Apart from the field's name, Serializable is the only difference in registration from
    // SharedAmount. It decides whether the record is replaced by a copy or scaled where it is.
    b.Serializable().Field("Amount", &JsonAmount::Amount);
}
void Node::Reflect(TypeBuilder<Node>& b) {
    b.Field("next", &Node::next).Field("inner", &Node::inner);
}
void ClubDamager::Reflect(TypeBuilder<ClubDamager>& b) {
    b.Field("statModifier", &ClubDamager::statModifier);
}
void FistDamager::Reflect(TypeBuilder<FistDamager>& b) {
    b.Field("statModifier", &FistDamager::statModifier);
}
void WandDamager::Reflect(TypeBuilder<WandDamager>& b) {
    b.Field("statModifier", &WandDamager::statModifier);
}
void LoopDamager::Reflect(TypeBuilder<LoopDamager>& b) {
    b.Field("statModifier", &LoopDamager::statModifier);
}

}  // namespace lsdtest

PLATFORM_REGISTER_TYPE(lsdtest::SharedAmount, "Tests.SharedAmount")
PLATFORM_REGISTER_TYPE(lsdtest::IntAmount, "Tests.IntAmount")
PLATFORM_REGISTER_TYPE(lsdtest::JsonAmount, "Tests.JsonAmount")
PLATFORM_REGISTER_TYPE(lsdtest::Node, "Tests.Node")
PLATFORM_REGISTER_TYPE(lsdtest::ClubDamager, "Tests.ClubDamager")
PLATFORM_REGISTER_TYPE(lsdtest::FistDamager, "Tests.FistDamager")
PLATFORM_REGISTER_TYPE(lsdtest::WandDamager, "Tests.WandDamager")
PLATFORM_REGISTER_TYPE(lsdtest::LoopDamager, "Tests.LoopDamager")

namespace {

using namespace lsdtest;

// The player of the Game scene in miniature: a sword (10 to 20) in hand and a claw trigger with an
// exit modifier, on an inactive child.
const char* kPlayerScene = R"({"objects": [{"name": "Player", "tag": "Player", "components": [
        {"type": "Brakken.Stats", "fields": {"stats": [{"name": "Health", "value": 100}]}},
        {"type": "PlayerLevelSystem"},
        {"type": "LevelScaledDamageLink"}],
    "children": [
        {"name": "Sword", "components": [
            {"type": "Brakken.Damager", "fields": {"statModifier": {"minValue": 10, "maxValue": 20}}}]},
        {"name": "Claw", "active": false, "components": [
            {"type": "Brakken.AttackTrigger", "fields": {
                "statModifier": {"minValue": 5, "maxValue": 5},
                "EnemyStatExit": {"minValue": 2, "maxValue": 4, "enabled": true}}}]}]}]})";

// The raw pointers point into the loaded scene and stay null until LoadPlayer has run, so a test
// that uses them calls it first. The other tests build their own objects instead.
class LevelScaledDamageLinkTest : public testing_support::TestWorld {
protected:
    void LoadPlayer() {
        SceneJson("Hero", kPlayerScene);
        ASSERT_TRUE(testing_support::LoadFirstScene("Hero"));
        link = world().FindFirstObjectByType<LevelScaledDamageLink>();
        levels = PlayerLevelSystem::Instance();
        sword = world().FindByPath("Player/Sword")->GetComponent<Damager>();
        claw = world().FindByPath("Player/Claw")->GetComponent<AttackTrigger>();
    }
    // Switching the component off and on makes it apply the damage again through its enable step,
    // which needs applyOnEnable to be on.
    void Reapply() {
        link->SetEnabled(false);
        link->SetEnabled(true);
    }
    LevelScaledDamageLink* link = nullptr;
    PlayerLevelSystem* levels = nullptr;
    Damager* sword = nullptr;
    AttackTrigger* claw = nullptr;
};

TEST_F(LevelScaledDamageLinkTest, DamageScalesWithTheLevelKeepsItsRangeAndNeverCompounds) {
    LoadPlayer();
    // The multiplier is 1 + 0.06 x (level - 1): level 10 gives 1 + 0.54 = 1.54 and level 100 gives
    // 1 + 5.94 = 6.94.
    struct Case {
        int level;
        float m;
    } cases[] = {{1, 1.0f}, {2, 1.06f}, {10, 1.54f}, {50, 3.94f}, {100, 6.94f}};
    for (const Case& k : cases) {
        levels->ForceSetLevel(k.level, false);
        for (int i = 0; i < 3; ++i) Reapply();  // three applications: the same as one
        const float m = link->Multiplier();
        EXPECT_NEAR(m, k.m, 1e-5f) << k.level;
        // At level 10 the sword must read 15.4 to 30.8. If each application started from the last
        // result, three of them would turn 10 into 10 x 1.54 x 1.54 x 1.54, about 36.5.
        EXPECT_FLOAT_EQ(sword->statModifier.minValue, 10.0f * m) << k.level;
        EXPECT_FLOAT_EQ(sword->statModifier.maxValue, 20.0f * m) << k.level;
        EXPECT_FLOAT_EQ(claw->statModifier.minValue, 5.0f * m) << "inactive damagers are found too";
        EXPECT_FLOAT_EQ(claw->EnemyStatExit.minValue, 2.0f * m);
        EXPECT_FLOAT_EQ(claw->EnemyStatExit.maxValue, 4.0f * m);
        EXPECT_EQ(claw->statModifier.statId, "Health") << "everything else of the modifier is kept";
    }
    // A level-up alone changes nothing until the next application.
    levels->ForceSetLevel(1, false);
    // Still 138.8, the value for level 100, which was the last case in the table.
    EXPECT_FLOAT_EQ(sword->statModifier.maxValue, 20.0f * 6.94f);
    link->ApplyScaledDamage();
    EXPECT_FLOAT_EQ(sword->statModifier.maxValue, 20.0f);
}

TEST_F(LevelScaledDamageLinkTest, MultiplierClampsAndWithoutALevelSystemIsTheMinimum) {
    LoadPlayer();
    // The unclamped values are 1, 2.14, 10 and 0.94. The first is raised to its minimum of 2, the
    // second is cut to 1.5, the third lands exactly on the maximum and the last is raised to 1.
    struct Case {
        int level;
        float minM, maxM, expected;
    } cases[] = {
        {1, 2.0f, 10.0f, 2.0f}, {20, 1.0f, 1.5f, 1.5f}, {151, 1.0f, 10.0f, 10.0f}, {0, 1.0f, 10.0f, 1.0f}};
    for (const Case& k : cases) {
        // Written straight to the field because ForceSetLevel keeps the level within 1 to
        // maxLevel, so 0 and 151 would not reach Multiplier through it.
        levels->level = k.level;
        link->minMultiplier = k.minM;
        link->maxMultiplier = k.maxM;
        EXPECT_FLOAT_EQ(link->Multiplier(), k.expected) << k.level;
    }
    link->playerLevelSystem = nullptr;
    link->minMultiplier = 1.25f;
    EXPECT_FLOAT_EQ(link->Multiplier(), 1.25f);
}

TEST_F(LevelScaledDamageLinkTest, RecordsThatCannotBeCopiedIntAmountsAndSerialisableClasses) {
    world().BeginBuild();
    SceneObject* p = world().CreateObject("Player");
    auto* ls = p->AddComponent<PlayerLevelSystem>();
    auto* club = world().CreateObject("Club", p->transform())->AddComponent<ClubDamager>();
    auto* fist = world().CreateObject("Fist", p->transform())->AddComponent<FistDamager>();
    auto* wand = world().CreateObject("Wand", p->transform())->AddComponent<WandDamager>();
    auto* link = p->AddComponent<LevelScaledDamageLink>();
    link->damageMultiplierPerLevel = 0.5f;
    // Keeps the link from applying anything while the build ends. Otherwise the wand could already
    // hold a copy when its first record is remembered below.
    link->applyOnEnable = false;
    world().EndBuild({p});
    // These extra owners keep the first records alive, so comparing pointers later shows reliably
    // whether a record was replaced.
    const auto clubRecord = club->statModifier;
    const auto wandRecord = wand->statModifier;
    ls->ForceSetLevel(2, false);  // m = 1.5
    link->ApplyScaledDamage();
    link->ApplyScaledDamage();
    EXPECT_EQ(club->statModifier, clubRecord) << "scaled where it is";
    EXPECT_FLOAT_EQ(club->statModifier->amount, 10.5f) << "from the amount read at waking, not 7 x 1.5 x 1.5";
    EXPECT_EQ(fist->statModifier.amount, 10) << "7 x 1.5 = 10.5 rounds half to even";
    EXPECT_NE(wand->statModifier, wandRecord) << "a serialisable class gets a copy";
    // 3 x 1.5 = 4.5 even after two applications. Scaling the earlier copy again would give 6.75.
    EXPECT_FLOAT_EQ(wand->statModifier->Amount, 4.5f);
    EXPECT_FLOAT_EQ(wandRecord->Amount, 3.0f);
}

TEST_F(LevelScaledDamageLinkTest, TheWalkEndsOnCyclesAndSkipsLateOrMissingDamagers) {
    world().BeginBuild();
    SceneObject* p = world().CreateObject("Player");
    auto* ls = p->AddComponent<PlayerLevelSystem>();
    auto* loop = world().CreateObject("Loop", p->transform())->AddComponent<LoopDamager>();
    loop->statModifier = std::make_shared<Node>();
    loop->statModifier->next = loop->statModifier;  // reaches itself
    loop->statModifier->inner = std::make_shared<SharedAmount>();
    auto* link = p->AddComponent<LevelScaledDamageLink>();
    world().EndBuild({p});
    ls->ForceSetLevel(11, false);  // m = 1.6
    link->ApplyScaledDamage();
    EXPECT_FLOAT_EQ(loop->statModifier->inner->amount, 7.0f * 1.6f);
    // The node owns itself through next, so its reference count could not fall to zero while that
    // link stands.
    loop->statModifier->next = nullptr;  // let the test's record go

    // A damager added after waking is neither found nor scaled; a destroyed one is skipped.
    auto* late = world().CreateObject("Late", p->transform())->AddComponent<Damager>();
    // This would become 16 if the link had picked the damager up, since the multiplier is still
    // 1.6.
    late->statModifier.SetValue(10.0f);
    // The pointer loop dangles from here on. The link found this damager at waking, so the next
    // application has to notice that it is gone.
    world().DestroyImmediate(loop->sceneObject());
    link->ApplyScaledDamage();
    EXPECT_FLOAT_EQ(late->statModifier.maxValue, 10.0f);

    // A link on an object without damagers does nothing when enabled.
    world().CreateObject("Bare")->AddComponent<LevelScaledDamageLink>();
}

}  // namespace
