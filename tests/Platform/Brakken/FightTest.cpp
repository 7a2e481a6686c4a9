// The creature controller in play: the player walks on the navigation mesh with W/A/S/D, swings
// the weapon on the attack key, a swing's damagers hit each other creature they touch once, an
// attack trigger strikes once per switch-on of its collider, and a creature dies once.
#include <gtest/gtest.h>

#include "Platform/Brakken/AttackTrigger.h"
#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Brakken/Stats.h"
#include "Platform/Brakken/Tarrowkin.h"
#include "Platform/Brakken/WeaponManager.h"
#include "Platform/Core/World.h"
#include "Platform/Input/InputService.h"
#include "Platform/Navigation/NavMesh.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/CharacterController.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::brakken;

namespace {

std::string Creature(const std::string& name, const std::string& position, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": )" + position + R"(, "components": [
        {"type": "Brakken.Stats", "fields": {"stats": [{"name": "Health", "value": 100, "minValue": 0, "maxValue": 100}]}},
        {"type": "Brakken.DamageReceiver"},
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}}])" +
           extra + "}";
}

// A 20 m square of ground with its navigation mesh; the player at the origin facing +Z with a sword
// whose hit box covers 2 m across in front of it; a wolf in its reach, one out of it, and a rock.
const std::string kArena = R"({"objects": [
    {"name": "Ground", "layer": 3, "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "NavMesh", "components": [{"type": "NavMeshSurface", "fields": {"layerMask": 8, "cellSize": 0.5}}]},
    {"name": "Player", "tag": "Player", "components": [
        {"type": "Brakken.Tarrowkin", "fields": {"readInput": true, "walkSpeed": 4}},
        {"type": "Brakken.Stats", "fields": {"stats": [{"name": "Health", "value": 100, "minValue": 0, "maxValue": 100}]}},
        {"type": "Brakken.DamageReceiver"},
        {"type": "CharacterController", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "Brakken.WeaponManager", "fields": {"weaponHand": {"ref": "Player/Hand"}, "attackDuration": 0.5,
            "holsters": [{"weapon": {"ref": "Player/Sword", "component": "Brakken.Weapon"}}]}}], "children": [
        {"name": "Sword", "position": [0.4, 1, 0.3], "components": [
            {"type": "Brakken.Damager", "fields": {"statModifier": {"statId": "Health", "minValue": 10, "maxValue": 20}}},
            {"type": "Brakken.Weapon"},
            {"type": "BoxCollider", "fields": {"size": [2, 1.2, 1.4], "center": [-0.4, 0, 0.5], "isTrigger": true}}]},
        {"name": "Hand", "position": [0.4, 1.1, 0.4]}]},
    )" + Creature("Wolf", "[0.5, 0, 1.3]") +
                           ",\n" + Creature("Far Wolf", "[0, 0, 5]") + R"(,
    {"name": "Rock", "position": [-0.5, 0, 1.2], "components": [{"type": "BoxCollider"}]}
]})";

class FightTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        SceneJson("Arena", kArena);
        ASSERT_TRUE(testing_support::LoadFirstScene("Arena"));
        Frames(1);
        player = world().FindByPath("Player");
    }
    void Hold(KeyCode key, bool down) { world().Service<InputService>().SetKey(key, down); }
    float Health(const std::string& path) {
        return world().FindByPath(path)->GetComponent<Stats>()->GetStat("Health")->Value();
    }
    int Hits(const std::string& path) {
        return world().FindByPath(path)->GetComponent<DamageReceiver>()->HitsTaken();
    }

    SceneObject* player = nullptr;
};

TEST_F(FightTest, EachSwingHitsEveryOtherCreatureInReachOnce) {
    auto* weapons = player->GetComponent<WeaponManager>();
    auto* blade = world().FindByPath("Player/Sword")->GetComponent<Damager>();
    int swings = 0;
    weapons->onAttackStart.AddListener([&] { ++swings; });

    // One press: the first swing draws the sword, and the wolf in reach takes one hit however long
    // the blade stays in it; the wielder, the far wolf and the rock are never hit.
    PressKey(KeyCode::J);
    Frames(3);
    EXPECT_TRUE(weapons->IsAttacking());
    EXPECT_EQ(weapons->Action(), WeaponAction::Attack);
    EXPECT_EQ(blade->sceneObject()->parentObject(), world().FindByPath("Player/Hand"));
    EXPECT_TRUE(blade->IsLive());
    Seconds(1.0);
    EXPECT_EQ(swings, 1);
    EXPECT_EQ(weapons->Action(), WeaponAction::Idle);
    EXPECT_EQ(Hits("Wolf"), 1);
    EXPECT_GE(Health("Wolf"), 80.0f);
    EXPECT_LE(Health("Wolf"), 90.0f);
    EXPECT_EQ(world().FindByPath("Wolf")->GetComponent<DamageReceiver>()->LastDamager(),
              blade->sceneObject());
    EXPECT_EQ(Hits("Player"), 0);
    EXPECT_EQ(Hits("Far Wolf"), 0);

    // Holding the key swings again and again: one hit per swing.
    Hold(KeyCode::J, true);
    Seconds(1.2);
    Hold(KeyCode::J, false);
    Seconds(1.0);
    EXPECT_EQ(swings, 4);
    EXPECT_EQ(Hits("Wolf"), 4);
    EXPECT_EQ(Hits("Player"), 0);
    EXPECT_FALSE(weapons->IsAttacking());

    // Outside a swing the blade touches the wolf and hits nothing (above); storing the weapon ends
    // a swing at once, before its first physics step.
    PressKey(KeyCode::J);
    Frames(1);
    ASSERT_TRUE(weapons->IsAttacking());
    weapons->StoreWeapon();
    EXPECT_FALSE(weapons->IsAttacking());
    EXPECT_FALSE(blade->IsLive());
    Seconds(0.5);
    EXPECT_EQ(Hits("Wolf"), 4);
}

TEST_F(FightTest, AnAttackTriggerStrikesOncePerSwitchOnAndOnlyItsTargets) {
    // A bear's claw box over the player and over a deer; it strikes players only, never the bear.
    SceneObject* bear = world().FindByPath("Far Wolf");
    bear->transform()->SetPosition({0, 0, 1.2f});
    SceneObject* claw = world().CreateObject("Claw", bear->transform());
    claw->transform()->SetLocalPosition({0, 1, -0.8f});
    auto* box = claw->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({3, 1, 1.2f});
    auto* trigger = claw->AddComponent<AttackTrigger>();
    trigger->targetTag = "Player";
    trigger->statModifier.SetValue(5);

    Seconds(0.5);
    EXPECT_EQ(Hits("Player"), 1);
    EXPECT_EQ(Health("Player"), 95.0f);
    EXPECT_EQ(Hits("Far Wolf"), 0) << "its own creature";
    EXPECT_EQ(Hits("Wolf"), 0) << "not tagged Player";

    box->SetEnabled(false);
    Frames(2);
    box->SetEnabled(true);
    Seconds(0.5);
    EXPECT_EQ(Hits("Player"), 2);

    // Leaving the box applies the exit modifier when a designer turned it on.
    trigger->EnemyStatExit.enabled = true;
    trigger->EnemyStatExit.modify = StatOption::AddValue;
    trigger->EnemyStatExit.SetValue(3);
    box->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(Health("Player"), 93.0f);
}

TEST_F(FightTest, WalksOnTheMeshWithTheKeysAndStopsAtItsEdge) {
    Transform* t = player->transform();
    NavMeshHit mesh;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 4}, mesh, 1.0f, NavMesh::AllAreas));

    Hold(KeyCode::W, true);
    Frames(1);
    const Vector3 start = t->position();
    Seconds(1.0);
    EXPECT_NEAR(t->position().z - start.z, 4.0f, 0.1f);
    EXPECT_NEAR(t->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(t->position().y, mesh.position.y, 0.05f) << "at the mesh's height";
    EXPECT_NEAR(t->eulerAngles().y, 0.0f, 0.01f);

    // Two keys walk the diagonal at the same speed, facing it; opposite keys cancel.
    Hold(KeyCode::D, true);
    Frames(1);
    Vector3 p0 = t->position();
    Seconds(0.5);
    EXPECT_NEAR(glm::length(Vector3(t->position().x - p0.x, 0, t->position().z - p0.z)), 2.0f, 0.1f);
    EXPECT_NEAR(t->eulerAngles().y, 45.0f, 0.01f);
    Hold(KeyCode::W, false);
    Hold(KeyCode::A, true);
    Frames(1);
    p0 = t->position();
    Seconds(0.5);
    EXPECT_EQ(t->position(), p0);

    // Toward the edge of the ground (z = 10) the walk ends where the mesh ends.
    Hold(KeyCode::A, false);
    Hold(KeyCode::D, false);
    Hold(KeyCode::W, true);
    Seconds(3.0);
    EXPECT_GT(t->position().z, 8.5f);
    EXPECT_LT(t->position().z, 10.0f);

    // Paused, or without a working character controller, nothing walks.
    Hold(KeyCode::W, false);
    Hold(KeyCode::S, true);
    world().SetTimeScale(0);
    Frames(1);
    p0 = t->position();
    Frames(30);
    EXPECT_EQ(t->position(), p0);
    world().SetTimeScale(1);
    player->GetComponent<CharacterController>()->SetEnabled(false);
    Seconds(0.5);
    EXPECT_EQ(t->position(), p0);
}

TEST_F(FightTest, ACreatureDiesOnceAndTakesNoMoreInput) {
    auto* creature = player->GetComponent<Tarrowkin>();
    int deaths = 0;
    creature->onDeath.AddListener([&] { ++deaths; });
    auto health = player->GetComponent<Stats>()->GetStat("Health");
    health->SetValue(1);
    Frames(3);
    EXPECT_FALSE(creature->IsDead());

    player->GetComponent<DamageReceiver>()->ReceiveDamage(50.0f, nullptr);
    Frames(1);
    EXPECT_TRUE(creature->IsDead());
    health->SetValue(100);  // nothing brings it back
    health->SetValue(0);
    Seconds(1.0);
    EXPECT_TRUE(creature->IsDead());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(log().Count("[Brakken] Player died."), 1);

    const Vector3 p0 = player->transform()->position();
    Hold(KeyCode::W, true);
    Hold(KeyCode::J, true);
    Seconds(1.0);
    EXPECT_EQ(player->transform()->position(), p0);
    EXPECT_FALSE(player->GetComponent<WeaponManager>()->IsAttacking());
    EXPECT_EQ(Hits("Wolf"), 0);
}

}  // namespace
