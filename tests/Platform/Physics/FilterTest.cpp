// Layer masks and the trigger rule, shared by ray casts and sphere overlaps; the scene order of
// overlap results.
#include <gtest/gtest.h>

#include "Platform/Core/World.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/CapsuleCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/SphereCollider.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

class FilterTest : public testing_support::TestWorld {
protected:
    template <class C>
    C* Make(const std::string& name, Vector3 position, int layer = 0, bool trigger = false,
            SceneObject* parent = nullptr) {
        SceneObject* o = world().CreateObject(name, parent ? parent->transform() : nullptr);
        o->transform()->SetPosition(position);
        o->SetLayer(layer);
        auto* c = o->AddComponent<C>();
        c->SetIsTrigger(trigger);
        return c;
    }
    std::string RayName(int mask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        if (!Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, mask, q)) return "miss";
        return hit.collider->name();
    }
    static std::string Names(const std::vector<Collider*>& cs) {
        std::string s;
        for (Collider* c : cs) s += (s.empty() ? "" : ",") + c->name();
        return s;
    }
};

TEST_F(FilterTest, LayerMasksAndTheTriggerRuleForRays) {
    // Along +Z: a trigger on layer 0 at 2, a solid box on layer 3 at 4, a solid sphere on layer 8 at 6.
    Make<BoxCollider>("Trigger", {0, 0, 2}, 0, true);
    Make<BoxCollider>("Wall", {0, 0, 4}, 3);
    Make<SphereCollider>("Ball", {0, 0, 6}, 8);
    using Q = QueryTriggerInteraction;
    struct Case {
        int mask;
        Q q;
        const char* expected;
    };
    const Case cases[] = {
        {Physics::AllLayers, Q::UseGlobal, "Trigger"},  // triggers are hit by default
        {Physics::AllLayers, Q::Ignore, "Wall"},
        {1 << 3, Q::UseGlobal, "Wall"},
        {1 << 8, Q::UseGlobal, "Ball"},
        {(1 << 8) | (1 << 3), Q::Ignore, "Wall"},
        {~(1 << 3), Q::Ignore, "Ball"},
        {1 << 5, Q::UseGlobal, "miss"},
        {0, Q::Collide, "miss"},  // the empty mask hits nothing
    };
    for (const Case& c : cases) EXPECT_EQ(RayName(c.mask, c.q), c.expected) << c.mask << " " << int(c.q);
    // The global setting drives UseGlobal only.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(RayName(Physics::AllLayers), "Wall");
    EXPECT_EQ(RayName(Physics::AllLayers, Q::Collide), "Trigger");
    Physics::SetQueriesHitTriggers(true);
    // A collider follows its object's layer and trigger flag as they are now.
    world().FindByPath("Wall")->SetLayer(4);
    EXPECT_EQ(RayName(1 << 3 | 1 << 8), "Ball");
    world().FindByPath("Trigger")->GetComponent<BoxCollider>()->SetIsTrigger(false);
    EXPECT_EQ(RayName(Physics::AllLayers, Q::Ignore), "Trigger");
}

TEST_F(FilterTest, OverlapSphereReturnsSceneOrderAndHonoursMaskAndTriggers) {
    // Created so that scene order differs from distance and from creation of the components.
    auto* far = Make<BoxCollider>("C", {0, 0, 1.4f});  // touches the sphere's edge region
    Make<SphereCollider>("A", {0, 0, -0.5f}, 2);
    auto* trig = Make<CapsuleCollider>("B", {0.5f, 0, 0}, 0, true);
    Make<BoxCollider>("Outside", {0, 0, 3});
    auto* child = Make<SphereCollider>("Child", {0, 0.5f, 0}, 0, false, far->sceneObject());
    far->sceneObject()->AddComponent<SphereCollider>();  // second collider on C, at C's position
    (void)trig;
    (void)child;
    using Q = QueryTriggerInteraction;
    // Depth-first scene order: C (box, then sphere), its child, A, B.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), "C,C,Child,A,B");
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, Physics::AllLayers, Q::Ignore)), "C,C,Child,A");
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 2)), "A");
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, 0)), "");
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.1f)), "Child,A,B");
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, -1.0f)), "");
    // A mesh is overlapped where the sphere reaches its triangles.
    SceneObject* ground = world().CreateObject("Ground");
    ground->transform()->SetPosition({0, -5, 0});
    ground->AddComponent<MeshCollider>()->MakePlane({4, 4});
    EXPECT_EQ(Names(Physics::OverlapSphere({1, -4.5f, 1}, 0.6f)), "Ground");
    EXPECT_EQ(Names(Physics::OverlapSphere({1, -4.3f, 1}, 0.6f)), "");
    EXPECT_EQ(Names(Physics::OverlapSphere({3, -4.9f, 0}, 0.6f)), "");
}

}  // namespace
