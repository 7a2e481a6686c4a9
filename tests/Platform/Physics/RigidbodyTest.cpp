// Rigid bodies: motion state carried as set, the pose through the transform, attachment to the
// colliders below it, and the fixed enabled state.
#include <gtest/gtest.h>

#include "Platform/Core/World.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/CharacterController.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/Rigidbody.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

using RigidbodyTest = testing_support::TestWorld;

TEST_F(RigidbodyTest, BodyStateAndPoseMoveTheObjectAndItsColliders) {
    SceneObject* player = world().CreateObject("Player");
    auto* body = player->AddComponent<Rigidbody>();
    SceneObject* hand = world().CreateObject("Hand", player->transform());
    auto* box = hand->AddComponent<BoxCollider>();
    auto* controller = player->AddComponent<CharacterController>();
    EXPECT_EQ(box->attachedRigidbody(), body);
    EXPECT_EQ(controller->attachedRigidbody(), body);
    EXPECT_EQ(player->AddComponent<Rigidbody>(), nullptr);  // one per object

    // Defaults, and no switch: a rigid body is always enabled.
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    EXPECT_EQ(dynamic_cast<Behaviour*>(static_cast<Component*>(body)), nullptr);
    EXPECT_EQ(body->GetType()->FindProperty("enabled"), nullptr);
    EXPECT_TRUE(body->enabled());
    EXPECT_NE(box->GetType()->FindProperty("enabled"), nullptr);  // colliders have the switch

    // The pose-restore sequence: kinematic, pose, zero velocities, sync, dynamic again.
    body->SetVelocity({1, 2, 3});
    body->SetIsKinematic(true);
    body->SetPosition({5, 0, 0});
    body->SetRotation(EulerToQuat({0, 90, 0}));
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
    Physics::SyncTransforms();
    body->SetIsKinematic(false);
    EXPECT_EQ(player->transform()->position(), Vector3(5, 0, 0));
    EXPECT_EQ(body->velocity(), Vector3(0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody(), body);
    // No dynamics run headless: velocity and gravity do not move the body.
    body->SetVelocity({0, 0, 1});
    Frames(10);
    EXPECT_EQ(player->transform()->position(), Vector3(5, 0, 0));
}

}  // namespace
