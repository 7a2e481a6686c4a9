// The links between the creature controller and the enemy AI: hits and deaths carried to the
// agent, attack warnings, the batch switch, the talking pause and the attack hit boxes.
#include <gtest/gtest.h>

#include "Platform/Animation/Animator.h"
#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Brakken/Damager.h"
#include "Platform/Brakken/Stats.h"
#include "Platform/Foemind/Agent.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/CapsuleCollider.h"
#include "Platform/Physics/SphereCollider.h"
#include "Scripts/EnemySystem/EnemyHealth.h"
#include "Scripts/Gameplay/BeastRigDodgeHandler.h"
#include "Scripts/Gameplay/DamageFoemind.h"
#include "Scripts/Gameplay/DialogueInteraction.h"
#include "Scripts/Gameplay/FoemindBatchToggle.h"
#include "Scripts/Gameplay/FoemindDamageToBeastRig.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"
#include "Support/TestWorld.h"

using namespace platform;
using platform::foemind::Agent;

namespace {

// The player with a sword, and an enemy that carries the agent and the creature side, wired as a
// designer wires them: the receiver's hits go to `damageFoemind`, the agent's death grants experience.
const char* kDuelScene = R"({"objects": [
    {"name": "Player", "tag": "Player", "components": [
        {"type": "Brakken.Stats", "fields": {"stats": [{"name": "Health", "value": 100}]}},
        {"type": "PlayerLevelSystem"}],
     "children": [{"name": "Sword", "components": [
        {"type": "Brakken.Damager", "fields": {"statModifier": {"minValue": 7.9, "maxValue": 7.9}}}]}]},
    {"name": "Wolf", "position": [0, 0, 3], "components": [
        {"type": "Foemind.Agent", "fields": {"onDeath": [{"target": "Wolf", "component": "OnEnemyDealth", "method": "OnDeath"}]}},
        {"type": "Foemind.Health", "fields": {"currentHealth": 20, "startingHealth": 20}},
        {"type": "Brakken.Stats", "fields": {"stats": [{"name": "Health", "value": 100, "minValue": 5, "maxValue": 100}]}},
        {"type": "Brakken.DamageReceiver", "fields": {"onDamageTaken": [
            {"target": "Wolf", "component": "DamageFoemind", "method": "damageFoemind", "dynamic": true}]}},
        {"type": "DamageFoemind"},
        {"type": "EnemyHealth", "fields": {"maxHealth": 20}},
        {"type": "OnEnemyDealth"},
        {"type": "CapsuleCollider"}]}]})";

// Fixture for tests that place agents by hand. The duel and clip tests load JSON scenes instead
// and take their objects from there.
class CombatLinksTest : public testing_support::TestWorld {
protected:
    // Returns an agent without a collider. Each test adds its own afterwards, because the warning
    // test depends on which object carries the collider and how many there are.
    Agent* AgentAt(const std::string& name, Vector3 position) {
        SceneObject* o = world().CreateObject(name);
        o->transform()->SetPosition(position);
        return o->AddComponent<Agent>();
    }
};

// One wolf goes through the whole chain, and every step starts from the health the last one left:
// 20, then 13, then 6, then dead. Inserting a hit or reordering the steps shifts all later
// numbers.
TEST_F(CombatLinksTest, PlayerHitsReachTheAgentAndTheCreatureHealthFollowsIt) {
    SceneJson("Duel", kDuelScene);
    ASSERT_TRUE(testing_support::LoadFirstScene("Duel")) << testing::PrintToString(log().Messages());
    Frames(1);
    SceneObject* wolf = world().FindByPath("Wolf");
    SceneObject* sword = world().FindByPath("Player/Sword");
    auto* agent = wolf->GetComponent<Agent>();
    auto health = wolf->GetComponent<brakken::Stats>()->GetStat("Health");
    int died = 0;
    // The listener captures a local by reference, so it must not fire after this test body ends.
    wolf->GetComponent<EnemyHealth>()->Died.Add([&](EnemyHealth*) { ++died; });

    // The hit runs from the sword's damager to the wolf's receiver, whose onDamageTaken event
    // passes the amount to damageFoemind, which damages the agent. The fraction is dropped on the
    // way: 20 - 7 = 13.
    ASSERT_TRUE(sword->GetComponent<brakken::Damager>()->DoDamage(wolf));
    EXPECT_EQ(agent->GetHealth()->currentHealth, 13) << "7.9 deals 7";
    EXPECT_EQ(agent->LastAttacker(), sword->transform());
    // Nothing in the scene sets a ragdoll force, so this value comes from the code's side of the
    // link.
    EXPECT_EQ(agent->LastRagdollForce(), 10);
    EXPECT_FALSE(agent->LastHitCritical());
    // The creature started at 100, so losing 7.9 could not bring it to 13. The link must have
    // lowered it to the agent's health.
    EXPECT_FLOAT_EQ(health->Value(), 13.0f) << "the creature's health is held at the agent's";

    // A hit that leaves the creature below the agent's health leaves the creature alone.
    health->SetValue(10.0f);
    // Called directly, past the damager and receiver, so only the link could change the stat. With
    // the creature at 10 and the agent at 13, the link may pull the creature down but must not
    // raise it.
    wolf->GetComponent<DamageFoemind>()->damageFoemind(-0.5f);
    EXPECT_EQ(agent->GetHealth()->currentHealth, 13) << "-0.5 deals 0";
    EXPECT_FLOAT_EQ(health->Value(), 10.0f);

    // Two more hits kill the agent; the creature's death event then kills it through the link again.
    sword->GetComponent<brakken::Damager>()->DoDamage(wolf);
    // The hit before left the agent at 13 - 7 = 6, so this one is fatal.
    sword->GetComponent<brakken::Damager>()->DoDamage(wolf);
    EXPECT_TRUE(agent->IsDead());
    // The agent is already dead here. If this second kill raised the death event again, the counts
    // below would be 2 deaths and 50 experience.
    wolf->GetComponent<DamageFoemind>()->killFoemind();
    Frames(2);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(PlayerLevelSystem::Instance()->CurrentXP(), 25) << "one death, one reward";
    // The scene sets startingHealth to 20, so a kill clears that field as well as the current
    // health.
    EXPECT_EQ(agent->GetHealth()->startingHealth, 0);
    EXPECT_EQ(agent->GetHealth()->currentHealth, 0);
    // The stat's minValue is 5, so emptying it stops there. The bare object in the next test has
    // no such floor and reaches 0.
    EXPECT_FLOAT_EQ(health->Value(), 5.0f) << "the creature's health drops to its minimum";

    // No event in the scene is wired to this method, so the test calls it itself.
    wolf->GetComponent<DamageFoemind>()->changeTag();
    EXPECT_FALSE(wolf->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_EQ(wolf->tag(), "Untagged");
}

// The link must cope with absent neighbours: this object has stats, but no agent, receiver or
// capsule. Getting through the calls without a crash is part of the check.
TEST_F(CombatLinksTest, WithoutTheAgentOrTheReceiverAHitDoesNothing) {
    SceneObject* o = world().CreateObject("Bare");
    auto* stats = o->AddComponent<brakken::Stats>();
    auto health = stats->AddStat("Health", 100);
    auto* link = o->AddComponent<DamageFoemind>();
    Frames(1);
    link->damageFoemind(30.0f);
    link->killFoemind();
    EXPECT_FLOAT_EQ(health->Value(), 0.0f) << "the death still empties the creature";
    link->changeTag();  // no capsule: only the tag changes
    EXPECT_EQ(o->tag(), "Untagged");
}

// A warning is sent per collider found in the sphere, and the agent is looked up on that
// collider's own object. The four agents cover reach, duplicates, child colliders and distance.
TEST_F(CombatLinksTest, AttackWarningsGoToAgentsWithOwnCollidersInRange) {
    SceneObject* player = world().CreateObject("Player");
    auto* handler = player->AddComponent<BeastRigDodgeHandler>();
    // Position out of range, but a big collider of its own reaches into the sphere.
    Agent* big = AgentAt("Big", {0, 0, 9});
    // The centre is 9 m from the player and the radius is 4, so the nearest point is 5 m away. The
    // overlap test counts that point, not the agent's position.
    big->sceneObject()->AddComponent<SphereCollider>()->SetRadius(4.0f);
    // Two colliders in range: warned twice.
    Agent* twice = AgentAt("Twice", {2, 0, 0});
    twice->sceneObject()->AddComponent<BoxCollider>();
    twice->sceneObject()->AddComponent<SphereCollider>();
    // Only a child's collider in range: not warned.
    Agent* child = AgentAt("Child", {0, 0, -3});
    // The box is within reach at 3 m, but its object has no agent and the parent is not searched.
    world().CreateObject("Hand", child->transform())->AddComponent<BoxCollider>();
    // A collider far away.
    Agent* far = AgentAt("Far", {30, 0, 0});
    far->sceneObject()->AddComponent<BoxCollider>();
    Frames(1);

    handler->OnAttackStart();
    EXPECT_EQ(big->GetCombat()->IncomingAttackCount(), 1);
    EXPECT_EQ(big->GetCombat()->IncomingAttacker(), player->transform());
    EXPECT_EQ(twice->GetCombat()->IncomingAttackCount(), 2);
    EXPECT_EQ(child->GetCombat()->IncomingAttackCount(), 0);
    EXPECT_EQ(far->GetCombat()->IncomingAttackCount(), 0);
    // The log line is written once per warning, so it repeats with the colliders too.
    EXPECT_EQ(log().Count("Notifying Foemind of incoming attack: Twice"), 2);
}

// The toggle must remember exactly the agents it switched off itself, across repeated calls, and
// bring back only those.
TEST_F(CombatLinksTest, BatchToggleTwiceThenEnableBringsEveryAgentBack) {
    auto* toggle = world().CreateObject("Toggle")->AddComponent<FoemindBatchToggle>();
    Agent* a = AgentAt("A", {0, 0, 0});
    Agent* b = AgentAt("B", {1, 0, 0});
    Agent* off = AgentAt("Off", {2, 0, 0});
    // Switched off before the toggle runs, so it must not enter the list and must stay off at the
    // end.
    off->sceneObject()->SetActive(false);
    Frames(1);

    toggle->DisableAI();
    EXPECT_FALSE(a->sceneObject()->activeSelf());
    EXPECT_FALSE(b->sceneObject()->activeSelf());
    EXPECT_TRUE(log().Contains("[FoemindBatchToggle] Disabled 2 AI(s)."));

    // A second switch-off in a row keeps the first one's agents and adds the newcomer once.
    Agent* late = AgentAt("Late", {3, 0, 0});
    // The first of these calls adds Late to A and B. The second finds no active agent and must
    // still keep all three. The message gives the list's size, 3, not the single agent newly
    // switched off.
    toggle->DisableAI();
    toggle->DisableAI();
    EXPECT_EQ(toggle->disabledAIs.size(), 3u);
    EXPECT_TRUE(log().Contains("[FoemindBatchToggle] Disabled 3 AI(s)."));

    // The list still holds an entry for B, so enabling has to skip a destroyed object: three
    // entries, two agents enabled.
    world().DestroyImmediate(b->sceneObject());
    toggle->EnableAI();
    EXPECT_TRUE(a->sceneObject()->activeSelf());
    EXPECT_TRUE(late->sceneObject()->activeSelf());
    EXPECT_FALSE(off->sceneObject()->activeSelf()) << "an agent that was off before is left off";
    EXPECT_TRUE(log().Contains("[FoemindBatchToggle] Enabled 2 AI(s)."))
        << "the destroyed one is not counted";
    // Enabling empties the list, which is why the next call reports 0.
    EXPECT_TRUE(toggle->disabledAIs.empty());
    toggle->EnableAI();
    EXPECT_TRUE(log().Contains("[FoemindBatchToggle] Enabled 0 AI(s)."));
}

// Starting is guarded by isTalking, while ending is not: it resumes the agent whatever the flag
// says.
TEST_F(CombatLinksTest, TalkingStopsTheAgentOnceAndEndingAlwaysResumes) {
    Agent* npc = AgentAt("Npc", {0, 0, 0});
    auto* talk = npc->sceneObject()->AddComponent<DialogueInteraction>();
    talk->FoemindComponent = npc;
    Frames(1);
    talk->EndConversation();  // without a start: resumes all the same
    EXPECT_FALSE(npc->IsMovementStopped());
    talk->StartConversation();
    EXPECT_TRUE(npc->IsMovementStopped());
    // Resuming behind the dialogue's back makes a repeated start visible: had it acted again, the
    // agent would be stopped.
    npc->ResumeMovement();
    talk->StartConversation();  // already talking: nothing
    EXPECT_FALSE(npc->IsMovementStopped());
    EXPECT_TRUE(talk->isTalking);
    // Stops are not counted. One end releases the agent even though it was stopped again from
    // elsewhere.
    npc->StopMovement();
    talk->EndConversation();
    EXPECT_FALSE(npc->IsMovementStopped());
    EXPECT_FALSE(talk->isTalking);

    talk->FoemindComponent = nullptr;  // no agent set: only the flag moves
    talk->StartConversation();
    EXPECT_TRUE(talk->isTalking);
}

TEST_F(CombatLinksTest, HitBoxSwitchesByNameTouchOnlyTheirColliders) {
    SceneObject* o = world().CreateObject("Bear");
    auto* rig = o->AddComponent<FoemindDamageToBeastRig>();
    // The boxes, the names and the letters in `touched` share one order: right hand, left hand,
    // right foot, left foot, mouth. Change them together.
    BoxCollider* boxes[5];
    const char* names[] = {"RightHand", "LeftHand", "RightFoot", "LeftFoot", "Mouth"};
    for (int i = 0; i < 5; ++i)
        boxes[i] = world().CreateObject(names[i], o->transform())->AddComponent<BoxCollider>();
    rig->rightHandCollider = boxes[0];
    rig->leftHandCollider = boxes[1];
    rig->rightFootCollider = boxes[2];
    rig->leftFootCollider = boxes[3];
    rig->mouthCollider = boxes[4];
    struct Case {
        const char* method;
        bool on;
        const char* touched;  // one letter per collider: x touched, . untouched
    } cases[] = {
        {"EnableRightHandCollider", true, "x...."}, {"DisableRightHandCollider", false, "x...."},
        {"EnableLeftHandCollider", true, ".x..."},  {"DisableLeftHandCollider", false, ".x..."},
        {"EnableRightFootCollider", true, "..x.."}, {"DisableRightFootCollider", false, "..x.."},
        {"EnableLeftFootCollider", true, "...x."},  {"DisableLeftFootCollider", false, "...x."},
        {"EnableMouthCollider", true, "....x"},     {"DisableMouthCollider", false, "....x"},
        {"EnableBothHandColliders", true, "xx..."}, {"DisableBothHandColliders", false, "xx..."},
        {"EnableBothFootColliders", true, "..xx."}, {"DisableBothFootColliders", false, "..xx."},
        {"DisableAllColliders", false, "xxxxx"},
    };
    for (const Case& k : cases) {
        // Every box starts in the opposite state, so a wrongly touched one shows. For
        // EnableBothHandColliders all five start off, and only the first two may end on.
        for (BoxCollider* b : boxes) b->SetEnabled(!k.on);
        // Looked up by name without parameters, because animation events name these methods as
        // strings. Renaming one breaks the clips without a compile error.
        const MethodInfo* m = rig->GetType()->FindMethod(k.method, size_t{0});
        ASSERT_NE(m, nullptr) << k.method;
        m->invoke(rig, {}, nullptr);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(boxes[i]->enabled(), k.touched[i] == 'x' ? k.on : !k.on) << k.method << " " << names[i];
    }
    // There is no expectation after this. The call only has to get past the empty reference.
    rig->mouthCollider = nullptr;  // unassigned: skipped
    rig->DisableAllColliders();
}

// Checks the same switches driven by a playing clip, with no direct call to the rig.
TEST_F(CombatLinksTest, AttackClipEventsSwitchTheHitBoxes) {
    SceneJson("Den", R"({"objects": [{"name": "Bear", "components": [
        {"type": "FoemindDamageToBeastRig", "fields": {"mouthCollider": {"ref": "Bear/Jaw", "component": "BoxCollider"}}},
        {"type": "Animator", "fields": {"states": [{"name": "Bite", "length": 1, "events": [
            {"time": 0.25, "functionName": "EnableMouthCollider"},
            {"time": 0.5, "functionName": "DisableAllColliders"}]}]}}],
      "children": [{"name": "Jaw", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]}]}]})");
    ASSERT_TRUE(testing_support::LoadFirstScene("Den"));
    auto* jaw = world().FindByPath("Bear/Jaw")->GetComponent<BoxCollider>();
    // Switched off first, so that only the clip's first event can explain the box being on later.
    jaw->SetEnabled(false);
    // Sixteen frames make up 0.25 s, so a frame is 1/64 s and each check falls about one frame
    // after its event. Moving an event means changing these counts.
    Frames(17);  // 0.265 s: past the first event
    EXPECT_TRUE(jaw->enabled());
    Frames(16);  // 0.515 s: past the second
    EXPECT_FALSE(jaw->enabled());
}

}  // namespace
