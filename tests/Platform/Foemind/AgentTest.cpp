// Enemy-AI agents: death raised once whatever the path, health written directly and read once a
// frame, the damage interface, movement at a set speed in game time, and finding every agent.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Core/World.h"
#include "Platform/Foemind/Agent.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::foemind;
using testing_support::Record;

namespace {

// Game-side receiver of the death event, wired by scene data.
class DeathProbe : public Behaviour {
    PLATFORM_OBJECT(DeathProbe, Behaviour)
public:
    // Writes one entry per call with the object's name, so the record shows both how often death
    // was raised and for which agent.
    void OnDeath() { Record().push_back("death:" + name()); }
};
void DeathProbe::Reflect(TypeBuilder<DeathProbe>& b) {
    // The persistent call in MakeAgent and the scene data both look the method up by this text, so
    // it must change together with them.
    b.Method("OnDeath", &DeathProbe::OnDeath);
}
// The scene data further down refers to this type by its short name, "DeathProbe", without the
// prefix.
PLATFORM_REGISTER_TYPE(DeathProbe, "Tests.DeathProbe")

class AgentTest : public testing_support::TestWorld {
protected:
    // Builds an agent whose death event calls the probe on the same object. Health is not asked
    // for here; it comes with the agent.
    Agent* MakeAgent(const std::string& name = "Wolf") {
        SceneObject* o = Spawn<Agent, DeathProbe>(name);
        Agent* a = o->GetComponent<Agent>();
        // The call is stored as a target handle and a method name, the form that scene data wires
        // too, rather than as a C++ callback.
        a->onDeath.AddPersistentCall(
            {o->GetComponent<DeathProbe>()->handle(), "", "OnDeath", PersistentCall::Mode::Void, {}});
        return a;
    }
};

TEST_F(AgentTest, DeathIsRaisedExactlyOnceWhateverThePath) {
    struct Case {
        const char* path;
        std::function<void(Agent*)> kill;
    } cases[] = {
        {"kill twice", [](Agent* a) { a->Kill(), a->Kill(); }},
        {"health written to 0", [](Agent* a) { a->GetHealth()->currentHealth = 0; }},
        {"health set through the package", [](Agent* a) { a->UpdateHealth(100, -5); }},
        {"lethal hit, then more hits and a kill",
         [](Agent* a) { a->Damage(100, nullptr, 10, false), a->Damage(5, nullptr, 10, false), a->Kill(); }},
    };
    for (const Case& c : cases) {
        // Agents from earlier passes stay in the world, so after this clear a late second death
        // from one of them would also spoil the list.
        Record().clear();
        Agent* a = MakeAgent(c.path);
        Frames(1);
        c.kill(a);
        // Health written directly is noticed during a later frame, and the further frames give a
        // repeated death the chance to appear.
        Frames(3);
        a->Kill();
        EXPECT_TRUE(a->IsDead()) << c.path;
        EXPECT_EQ(Record(), (std::vector<std::string>{std::string("death:") + c.path})) << c.path;
        // This holds for the Kill paths too, so killing must also bring health down. It is not an
        // exact 0 because one path writes -5.
        EXPECT_LE(a->GetHealth()->currentHealth, 0) << c.path;
    }
}

TEST_F(AgentTest, HealthIsReadOnceAFrameNotAtTheWrite) {
    Agent* a = MakeAgent();
    Frames(1);
    a->GetHealth()->currentHealth = 0;
    // The field is plain data and the write tells the agent nothing. Death follows when the agent
    // next reads its health, in the frame run below.
    EXPECT_FALSE(a->IsDead());
    EXPECT_TRUE(Record().empty());
    Frames(1);
    EXPECT_TRUE(a->IsDead());
    // Health back above 0 after death brings nothing back and raises nothing.
    a->UpdateHealth(50, 50);
    Frames(2);
    EXPECT_TRUE(a->IsDead());
    EXPECT_EQ(Record().size(), 1u);
}

TEST_F(AgentTest, DamageInterfaceLowersHealthAndKeepsTheHit) {
    Agent* a = MakeAgent();
    SceneObject* player = Spawn("Player");
    IDamageable* d = a->sceneObject()->GetComponent<IDamageable>();
    // The lookup by interface must lead to the agent itself. The cast matters because the
    // interface part of an object may have a different address from the object.
    ASSERT_EQ(d, static_cast<IDamageable*>(a));
    a->UpdateHealth(80, 120);  // held at the maximum
    EXPECT_EQ(a->GetHealth()->startingHealth, 80);
    EXPECT_EQ(a->GetHealth()->currentHealth, 80);

    d->Damage(7, player->transform(), 10, true);
    // 80 - 7 = 73.
    EXPECT_EQ(a->GetHealth()->currentHealth, 73);
    EXPECT_EQ(a->LastAttacker(), player->transform());
    EXPECT_EQ(a->LastDamage(), 7);
    EXPECT_EQ(a->LastRagdollForce(), 10);
    EXPECT_TRUE(a->LastHitCritical());
    // Zero and negative damage are ignored entirely: -4 does not heal to 77, and the details of
    // the last real hit, 7, are not overwritten.
    d->Damage(0, nullptr, 0, false);
    d->Damage(-4, nullptr, 0, false);
    EXPECT_EQ(a->GetHealth()->currentHealth, 73);
    EXPECT_EQ(a->LastDamage(), 7);

    a->NotifyIncomingAttack(player->transform());
    a->NotifyIncomingAttack(player->transform());
    // The count goes by calls, not by different attackers: the same player announced twice gives
    // 2.
    EXPECT_EQ(a->GetCombat()->IncomingAttackCount(), 2);
    EXPECT_EQ(a->GetCombat()->IncomingAttacker(), player->transform());
}

TEST_F(AgentTest, MovesStraightAtItsSpeedInGameTimeUntilStopped) {
    Agent* a = MakeAgent();
    a->moveSpeed = 2;
    // Forward is +Z without rotation, so a turn of 90 degrees about Y makes it +X.
    a->transform()->SetEulerAngles({0, 90, 0});  // facing +X
    Frames(1);
    Vector3 p0 = a->transform()->position();
    Seconds(1.0);
    Vector3 p1 = a->transform()->position();
    // Speed 2 for one second of game time is 2 units along X, with Z unchanged.
    EXPECT_NEAR(p1.x - p0.x, 2.0f, 1e-3f);
    EXPECT_NEAR(p1.z, p0.z, 1e-4f);

    a->StopMovement();
    Seconds(1.0);
    EXPECT_EQ(a->transform()->position(), p1);
    a->ResumeMovement();
    world().SetTimeScale(0);
    Frames(10);
    // The allowance is one step of 1/64 s at speed 2, or 0.03125 units. Ten moving frames would go
    // well past it.
    EXPECT_NEAR(a->transform()->position().x, p1.x, 2.0f / 64 + 1e-4f);  // at most the frame before the pause

    // Time runs again before the kill, so that standing still afterwards is due to death and not
    // to the pause.
    world().SetTimeScale(1);
    a->Kill();
    Vector3 atDeath = a->transform()->position();
    Seconds(1.0);
    EXPECT_EQ(a->transform()->position(), atDeath);
}

TEST_F(AgentTest, FindAllIncludesInactiveAgentsAndCompanionsComeWithTheAgent) {
    Agent* a = MakeAgent("A");
    Agent* b = MakeAgent("B");
    b->sceneObject()->SetActive(false);
    // Comparing whole vectors also fixes the order, A before B, and shows that the inactive B is
    // included by default.
    EXPECT_EQ(Agent::FindAll(), (std::vector<Agent*>{a, b}));
    EXPECT_EQ(Agent::FindAll(false), (std::vector<Agent*>{a}));
    // MakeAgent adds neither health nor combat, so both must have been created along with the
    // agent.
    EXPECT_NE(a->GetHealth(), nullptr);
    EXPECT_NE(a->GetCombat(), nullptr);
    EXPECT_EQ(TypeRegistry::Find("Foemind.Agent"), a->GetType());
    // Scene data sets these fields by name, so renaming one would break scenes without a compile
    // error.
    EXPECT_NE(TypeRegistry::Find("Foemind.Health")->FindField("currentHealth", kPublic | kInstance), nullptr);
    EXPECT_NE(TypeRegistry::Find("Foemind.Health")->FindField("startingHealth", kPublic | kInstance),
              nullptr);
}

TEST_F(AgentTest, DeathEventWiredBySceneDataReachesGameCodeOnce) {
    testing_support::SceneSources scenes;
    // The event names DeathProbe before that component appears in the list, so the target has to
    // be found even though it comes later in the data.
    scenes.Json("Woods", R"({"objects": [
        {"name": "Wolf", "components": [
            {"type": "Foemind.Agent", "fields": {"moveSpeed": 1.5,
                "onDeath": [{"target": "Wolf", "component": "DeathProbe", "method": "OnDeath"}]}},
            {"type": "Foemind.Health", "fields": {"currentHealth": 30, "startingHealth": 30}},
            {"type": "DeathProbe"}]}]})");
    ASSERT_TRUE(testing_support::LoadFirstScene("Woods"));
    SceneObject* wolf = world().FindByPath("Wolf");
    ASSERT_NE(wolf, nullptr);
    Agent* a = wolf->GetComponent<Agent>();
    EXPECT_EQ(wolf->GetComponents<Health>().size(), 1u);  // the scene's own, not a second one
    EXPECT_EQ(a->GetHealth()->currentHealth, 30);
    EXPECT_EQ(a->moveSpeed, 1.5f);
    // 30 - 30 = 0 is already lethal, so the Kill after it must not raise a second death.
    a->Damage(30, nullptr, 10, false);
    a->Kill();
    Frames(2);
    EXPECT_EQ(Record(), (std::vector<std::string>{"death:Wolf"}));
}

}  // namespace
