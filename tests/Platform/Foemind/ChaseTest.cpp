// An enemy-AI agent with a sight range: it chases its target along the navigation mesh, stands at
// reach and attacks through its animator at an interval; out of sight, stopped or dead it stands.
#include <gtest/gtest.h>

#include "Platform/Animation/Animator.h"
#include "Platform/Core/World.h"
#include "Platform/Foemind/Agent.h"
#include "Platform/Navigation/NavMeshAgent.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::foemind;

namespace {

const char* kField = R"({"objects": [
    {"name": "Ground", "layer": 3, "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
    {"name": "NavMesh", "components": [{"type": "NavMeshSurface", "fields": {"layerMask": 8, "cellSize": 0.5}}]},
    {"name": "Hero", "tag": "Player"},
    {"name": "Wolf", "position": [0, 0, 8], "components": [
        {"type": "Foemind.Agent", "fields": {"sightRange": 10, "reach": 1.5, "attackInterval": 2, "attackState": "Bite"}},
        {"type": "NavMeshAgent", "fields": {"speed": 4}},
        {"type": "Animator", "fields": {"states": [{"name": "Idle"}, {"name": "Bite", "length": 1, "loop": false}]}}]}
]})";

class ChaseTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        SceneJson("Field", kField);
        ASSERT_TRUE(testing_support::LoadFirstScene("Field"));
        Frames(1);
        hero = world().FindByPath("Hero")->transform();
        wolf = world().FindByPath("Wolf")->GetComponent<Agent>();
    }
    float Distance() const {
        Vector3 d = hero->position() - wolf->transform()->position();
        return glm::length(Vector3(d.x, 0, d.z));
    }

    Transform* hero = nullptr;
    Agent* wolf = nullptr;
};

TEST_F(ChaseTest, ChasesWithinSightStandsAtReachAndAttacksAtItsInterval) {
    EXPECT_TRUE(wolf->IsChasing());
    Seconds(1.0);
    EXPECT_NEAR(Distance(), 8.0f - 4.0f, 0.2f) << "walking on the mesh at its speed";
    EXPECT_EQ(wolf->AttacksStarted(), 0);
    EXPECT_NEAR(glm::dot(wolf->transform()->forward(), Vector3(0, 0, -1)), 1.0f, 1e-3f) << "facing the hero";

    // In reach it stands and attacks at once, then every 2 s while the hero stays.
    Seconds(1.0);
    EXPECT_LE(Distance(), 1.5f);
    EXPECT_GT(Distance(), 1.4f);
    EXPECT_EQ(wolf->AttacksStarted(), 1);
    EXPECT_TRUE(wolf->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Bite"));
    const Vector3 standing = wolf->transform()->position();
    Seconds(2.0);
    EXPECT_EQ(wolf->AttacksStarted(), 2);
    EXPECT_EQ(wolf->transform()->position(), standing);

    // The hero steps aside: the wolf turns and follows; stopped, it only turns.
    hero->SetPosition({4, 0, 0});
    wolf->StopMovement();
    Seconds(1.0);
    EXPECT_EQ(wolf->transform()->position(), standing);
    EXPECT_GT(wolf->transform()->forward().x, 0.9f);
    wolf->ResumeMovement();
    Seconds(1.5);
    EXPECT_LE(Distance(), 1.5f);

    // Out of sight it stands; dead, it neither moves nor attacks.
    hero->SetPosition({4, 0, 30});
    Frames(1);
    const Vector3 lost = wolf->transform()->position();
    Seconds(1.0);
    EXPECT_FALSE(wolf->IsChasing());
    EXPECT_EQ(wolf->transform()->position(), lost);
    hero->SetPosition(lost + Vector3(0, 0, 1));
    wolf->Kill();
    const int attacks = wolf->AttacksStarted();
    Seconds(3.0);
    EXPECT_EQ(wolf->AttacksStarted(), attacks);
    EXPECT_EQ(wolf->transform()->position(), lost);
}

TEST_F(ChaseTest, WithoutSightRangeItKeepsToItsStraightWalkAndANewTargetIsFoundWhenTheOldOneIsGone) {
    wolf->sightRange = 0;
    wolf->moveSpeed = 1;
    wolf->transform()->SetEulerAngles({0, 0, 0});
    Frames(1);
    const float z0 = wolf->transform()->position().z;
    Seconds(1.0);
    EXPECT_FALSE(wolf->IsChasing());
    EXPECT_EQ(wolf->AttacksStarted(), 0);
    EXPECT_NEAR(wolf->transform()->position().z - z0, 1.0f, 0.05f) << "forward, away from the hero";

    // The target is looked up again once the one it had is gone.
    wolf->sightRange = 10;
    world().Destroy(hero->sceneObject());
    Frames(2);
    EXPECT_FALSE(wolf->IsChasing());
    SceneObject* other = world().CreateObject("Other Hero");
    other->SetTag("Player");
    other->transform()->SetPosition({0, 0, 5});
    Seconds(1.5);
    EXPECT_TRUE(wolf->IsChasing());
}

}  // namespace
