// Navigation mesh built from the ground colliders: nearest point within a radius (inside, outside,
// the search box's corners), layers and triggers of the build, rebuilding; agents placed and warped.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Core/World.h"
#include "Platform/Navigation/NavMesh.h"
#include "Platform/Navigation/NavMeshAgent.h"
#include "Platform/Navigation/NavMeshSurface.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

constexpr int kGround = 8;
constexpr int kProps = 9;

class NavMeshTest : public testing_support::TestWorld {
protected:
    NavMeshTest() {
        // A 10 x 10 m ground plane at y = 0 (the walkable area ends ~0.5 m inside its edges).
        SceneObject* ground = world().CreateObject("Ground");
        ground->SetLayer(kGround);
        ground->AddComponent<MeshCollider>()->MakePlane({10, 10});
        // A 4 m block on another layer, far off, and a large trigger on the ground layer.
        SceneObject* block = world().CreateObject("Block");
        block->SetLayer(kProps);
        block->transform()->SetPosition({30, 1, 0});
        block->AddComponent<BoxCollider>()->SetSize({4, 2, 4});
        SceneObject* zone = world().CreateObject("Zone");
        zone->SetLayer(kGround);
        zone->transform()->SetPosition({-30, 0, 0});
        auto* trigger = zone->AddComponent<BoxCollider>();
        trigger->SetSize({10, 1, 10});
        trigger->SetIsTrigger(true);
        SceneObject* nav = world().CreateObject("NavMesh");
        surface = nav->AddComponent<NavMeshSurface>();
        surface->layerMask = 1 << kGround;
    }
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavMeshTest, NearestPointInsideAndOutsideTheRadius) {
    // No frame has run: the first query builds the mesh.
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({1, 1, -2}, hit, 2.0f, NavMesh::AllAreas));
    EXPECT_TRUE(surface->hasData());
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.position.z, -2.0f, 1e-4f);
    EXPECT_GE(hit.position.y, -1e-4f);  // on the plane, at most a cell height above it
    EXPECT_LE(hit.position.y, surface->cellHeight + 1e-4f);
    EXPECT_NEAR(hit.distance, glm::length(hit.position - Vector3(1, 1, -2)), 1e-5f);
    EXPECT_EQ(hit.mask, 1);

    struct Case {
        Vector3 point;
        float radius;
        bool found;
    };
    const Case cases[] = {
        {{0, 0.5f, 0}, 1.0f, true},
        {{0, 3, 0}, 2.0f, false},  // straight above, farther than the radius
        {{0, 3, 0}, 3.5f, true},
        {{8, 0, 0}, 2.0f, false},  // beside the mesh: its edge is about 3.5 m away
        {{8, 0, 0}, 4.0f, true},
        // The search box of half size 2 reaches the mesh's corner, 2.2 m away on the diagonal: a
        // polygon is found in the box, yet it is outside the radius.
        {{6, 0, 6}, 2.0f, false},
        {{30, 2.5f, 0}, 1.0f, false},   // the block is not on a ground layer
        {{-30, 1.0f, 0}, 1.5f, false},  // triggers are not ground
        {{0, 0, 0}, -1.0f, false},
        {{NAN, 0, 0}, 5.0f, false},
    };
    for (const Case& c : cases) {
        NavMeshHit h;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, h, c.radius, NavMesh::AllAreas), c.found)
            << c.point.x << "," << c.point.y << "," << c.point.z << " r " << c.radius;
        EXPECT_EQ(h.hit, c.found);
        if (c.found)
            EXPECT_LE(h.distance, c.radius);
        else
            EXPECT_TRUE(std::isinf(h.position.x));
    }
    // The edge point found from the side lies inside the plane, kept off its border.
    ASSERT_TRUE(NavMesh::SamplePosition({8, 0, 0}, hit, 4.0f, NavMesh::AllAreas));
    EXPECT_GT(hit.position.x, 4.0f);
    EXPECT_LT(hit.position.x, 5.0f);
    // Area masks: walkable polygons are area 0.
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, 1));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, 0));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, 2));
}

TEST_F(NavMeshTest, RebuildTakesNewLayersAndGroundAndADisabledSurfaceIsNoMesh) {
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({30, 2.5f, 0}, hit, 1.0f, NavMesh::AllAreas));
    surface->layerMask = (1 << kGround) | (1 << kProps);
    EXPECT_TRUE(surface->BuildNavMesh());
    ASSERT_TRUE(NavMesh::SamplePosition({30, 2.5f, 0}, hit, 1.0f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 2.0f, surface->cellHeight + 1e-4f);  // the block's top
    // Without ground nothing is built; the query misses.
    surface->layerMask = 1 << 20;
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_FALSE(surface->hasData());
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, NavMesh::AllAreas));
    surface->layerMask = 1 << kGround;
    surface->BuildNavMesh();
    surface->SetEnabled(false);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, NavMesh::AllAreas));
    surface->SetEnabled(true);
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, NavMesh::AllAreas));
}

TEST_F(NavMeshTest, BuiltInStartWhenNoQueryCameFirst) {
    EXPECT_FALSE(surface->hasData());
    Frames(1);
    EXPECT_TRUE(surface->hasData());
    EXPECT_GT(surface->polygonCount(), 0);
}

TEST_F(NavMeshTest, AgentsAreOnTheMeshWhenEnabledNearItAndWarpOntoIt) {
    SceneObject* horse = world().CreateObject("Horse");
    horse->transform()->SetPosition({2, 0.3f, 1});
    auto* agent = horse->AddComponent<NavMeshAgent>();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(horse->transform()->position(), Vector3(2, 0.3f, 1));  // enabling does not move it

    // Warp places the agent on the nearest mesh point.
    ASSERT_TRUE(agent->Warp({-3, 1, 2}));
    Vector3 p = horse->transform()->position();
    EXPECT_NEAR(p.x, -3.0f, 1e-4f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
    EXPECT_LE(p.y, surface->cellHeight + 1e-4f);
    // Far from the mesh: refused, nothing moves.
    EXPECT_FALSE(agent->Warp({40, 0, 0}));
    EXPECT_EQ(horse->transform()->position(), p);
    // Switched off, moved, switched on, warped: the pose-change sequence.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->Warp({0, 0, 0}));
    horse->transform()->SetPosition({60, 0, 0});
    agent->SetEnabled(true);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    EXPECT_TRUE(agent->Warp({1, 0, 1}));
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavMeshTest, AnAgentWalksStraightToItsDestinationOnGameTime) {
    SceneObject* o = world().CreateObject("Walker");
    auto* agent = o->AddComponent<NavMeshAgent>();
    agent->speed = 2.0f;
    agent->stoppingDistance = 0.5f;
    ASSERT_TRUE(agent->Warp({0, 0, 0}));
    const float y = o->transform()->position().y;
    ASSERT_TRUE(agent->SetDestination({3, y, 0}));
    Frames(1);  // Start
    Seconds(1.0);
    EXPECT_NEAR(o->transform()->position().x, 2.0f, 0.04f);
    world().SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(o->transform()->position().x, 2.0f, 0.04f);
    world().SetTimeScale(1);
    agent->SetIsStopped(true);
    Frames(10);
    EXPECT_NEAR(o->transform()->position().x, 2.0f, 0.04f);
    agent->SetIsStopped(false);
    Seconds(2.0);
    EXPECT_FLOAT_EQ(o->transform()->position().x, 2.5f);  // stops short by the stopping distance
}

TEST_F(NavMeshTest, NoSurfaceMeansNoMesh) {
    world().DestroyImmediate(surface->sceneObject());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10.0f, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_TRUE(std::isinf(hit.distance));
}

}  // namespace
