// Ray casts: exact hit points and normals on every collider kind, nearest-hit choice, reach, and
// the transform sync that every query runs first.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Core/World.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/CapsuleCollider.h"
#include "Platform/Physics/CharacterController.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/SphereCollider.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class RaycastTest : public testing_support::TestWorld {
protected:
    BoxCollider* Box(const char* name, Vector3 position, Vector3 size, Vector3 euler = {0, 0, 0}) {
        SceneObject* o = world().CreateObject(name);
        o->transform()->SetPosition(position);
        o->transform()->SetEulerAngles(euler);
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
};

TEST_F(RaycastTest, RayDownOntoTiltedBoxHitsTheSlopeExactlyEvenNearItsEdge) {
    // A 4 x 1 x 6 box turned 17 degrees about Z: its top face is a slope.
    BoxCollider* box = Box("Slope", {1.3f, 0.7f, -2.1f}, {4, 1, 6}, {0, 0, 17});
    const Transform* t = box->transform();
    const Vector3 up = t->up();
    const Vector3 facePoint = t->position() + up * 0.5f;
    // Across the face, the last one 2 cm inside the upper edge, where rounded corners would show.
    const float edgeX = (t->position() + t->right() * 2.0f + up * 0.5f).x;
    for (float x : {0.0f, 0.5f, 1.3f, 2.9f, edgeX - 0.02f}) {
        const Vector3 origin(x, 500.0f, -2.1f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(origin, Vector3(0, -1, 0), hit, 1200.0f)) << x;
        // The face plane through facePoint with normal `up`.
        const float s = glm::dot(facePoint - origin, up) / glm::dot(Vector3(0, -1, 0), up);
        const Vector3 expected = origin + Vector3(0, -s, 0);
        ExpectNear(hit.point, expected, 1e-4f, "point");
        ExpectNear(hit.normal, up, 1e-6f, "normal");
        EXPECT_NEAR(hit.distance, s, 1e-4f);
        EXPECT_EQ(hit.collider, box);
        EXPECT_EQ(hit.transform(), box->transform());
    }
}

TEST_F(RaycastTest, EachColliderKindGivesItsSurfacePointAndNormal) {
    struct Case {
        const char* name;
        Vector3 origin, direction, point, normal;
    };
    // Sphere r 0.5 scaled by 2 at (0, 0, 10); capsule along X (r 0.5, h 3) at (0, 0, 20);
    // character controller (r 0.4, h 2, centre (0,1,0)) at (0, 0, 30); box with centre (0, 0, 1),
    // size 2, under a parent scaled by 3 at (0, 0, 40); a plane mesh at y = 2 around (0, 2, 50).
    {
        SceneObject* o = world().CreateObject("Sphere");
        o->transform()->SetPosition({0, 0, 10});
        o->transform()->SetLocalScale({2, 1, 1});
        o->AddComponent<SphereCollider>();
    }
    {
        SceneObject* o = world().CreateObject("Capsule");
        o->transform()->SetPosition({0, 0, 20});
        auto* c = o->AddComponent<CapsuleCollider>();
        c->SetDirection(0);
        c->SetHeight(3);
    }
    {
        SceneObject* o = world().CreateObject("Controller");
        o->transform()->SetPosition({0, 0, 30});
        auto* c = o->AddComponent<CharacterController>();
        c->SetRadius(0.4f);
        c->SetCenter({0, 1, 0});
    }
    {
        SceneObject* parent = world().CreateObject("Parent");
        parent->transform()->SetPosition({0, 0, 40});
        parent->transform()->SetLocalScale({3, 3, 3});
        SceneObject* o = world().CreateObject("ScaledBox", parent->transform());
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize({2, 2, 2});
        b->SetCenter({0, 0, 1});
    }
    {
        SceneObject* o = world().CreateObject("Ground");
        o->transform()->SetPosition({0, 2, 50});
        o->AddComponent<MeshCollider>()->MakePlane({10, 10});
    }
    const Case cases[] = {
        {"Sphere", {-5, 0, 10}, {1, 0, 0}, {-1, 0, 10}, {-1, 0, 0}},
        {"Sphere", {0, 5, 10}, {0, -1, 0}, {0, 1, 10}, {0, 1, 0}},
        {"Capsule", {5, 0, 20}, {-1, 0, 0}, {1.5f, 0, 20}, {1, 0, 0}},        // cap tip
        {"Capsule", {0.7f, 5, 20}, {0, -1, 0}, {0.7f, 0.5f, 20}, {0, 1, 0}},  // body
        {"Controller", {0, 9, 30}, {0, -1, 0}, {0, 2, 30}, {0, 1, 0}},
        {"Controller", {-3, 1, 30}, {1, 0, 0}, {-0.4f, 1, 30}, {-1, 0, 0}},
        {"ScaledBox", {0, 0, 30}, {0, 0, 1}, {0, 0, 40}, {0, 0, -1}},  // centre shifted 3, half size 3
        {"ScaledBox", {0, 10, 42}, {0, -1, 0}, {0, 3, 42}, {0, 1, 0}},
        {"Ground", {1, 500, 51}, {0, -1, 0}, {1, 2, 51}, {0, 1, 0}},
        {"Ground", {1, -7, 51}, {0, 1, 0}, {1, 2, 51}, {0, -1, 0}},  // underside: normal faces the ray
        {"Ground", {-9, 3, 50}, {1, -0.25f, 0}, {-5, 2, 50}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit)) << c.name;
        EXPECT_EQ(hit.collider->name(), c.name);
        ExpectNear(hit.point, c.point, 2e-5f, c.name);
        ExpectNear(hit.normal, c.normal, 1e-5f, c.name);
        EXPECT_NEAR(hit.distance, glm::length(c.point - c.origin), 1e-4f) << c.name;
    }
}

TEST_F(RaycastTest, NearestHitReachAndRaysStartingInside) {
    Box("Near", {0, 0, 5}, {2, 2, 2});
    Box("Far", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 3}, hit));  // direction need not be unit
    EXPECT_EQ(hit.collider->name(), "Near");
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    // Too short, exactly long enough.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 3.99f));
    EXPECT_EQ(hit.collider, nullptr);  // reset on a miss
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f));
    // From inside "Near" the ray passes through it and finds "Far".
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "Far");
    EXPECT_FLOAT_EQ(hit.point.z, 9.0f);
    // Degenerate input is a miss, not a crash.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1.0f));
    EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, NAN));
}

TEST_F(RaycastTest, QueriesSeeMovesShapeChangesAndEnabledState) {
    BoxCollider* box = Box("Box", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // A move is seen by the very next query, without a frame in between.
    box->transform()->SetPosition({0, 0, 7});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 6.0f);
    // So is a parent's move and a new size.
    SceneObject* parent = world().CreateObject("Parent");
    box->transform()->SetParent(parent->transform());
    parent->transform()->SetPosition({0, 0, 1});
    box->SetSize({2, 2, 4});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 6.0f);
    EXPECT_FLOAT_EQ(box->bounds().min().z, 6.0f);
    // Disabled, deactivated: gone; back on: there again.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->SetEnabled(true);
    parent->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    parent->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // Marked for destruction: still hit until the end of the frame.
    world().Destroy(box);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(RaycastTest, DesignerFieldsSetBeforeTheWakeShapeTheCollider) {
    // As a scene file does: construct, set fields by name, then wake.
    world().BeginBuild();
    SceneObject* o = world().CreateObject("FromData");
    o->transform()->SetPosition({0, 0, 10});
    auto* box = o->AddComponent<BoxCollider>();
    const TypeInfo* type = box->GetType();
    ASSERT_TRUE(type->FindField("size")->set(box, ValueTraits<Vector3>::To(Vector3(2, 2, 6))));
    ASSERT_TRUE(type->FindField("center")->set(box, ValueTraits<Vector3>::To(Vector3(0, 0, 1))));
    ASSERT_TRUE(type->FindField("isTrigger")->set(box, Value(true)));
    world().EndBuild({o});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 8.0f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore));
}

TEST_F(RaycastTest, BoundsFollowRotationAndScale) {
    BoxCollider* box = Box("Box", {1, 2, 3}, {2, 1, 1}, {0, 90, 0});
    box->transform()->SetLocalScale({2, 1, 1});
    Bounds b = box->bounds();
    ExpectNear(b.center, {1, 2, 3}, 1e-5f, "centre");
    ExpectNear(b.size(), {1, 1, 4}, 1e-5f, "size");
    box->SetEnabled(false);
    EXPECT_EQ(box->bounds().size(), Vector3(0, 0, 0));
}

}  // namespace
