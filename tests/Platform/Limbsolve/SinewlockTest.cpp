// The full-body IK solver: effectors pull bones toward their targets late in the frame, and the
// component can be removed as a whole while the character stays.
#include <gtest/gtest.h>

#include "Platform/Core/Transform.h"
#include "Platform/Limbsolve/Sinewlock.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::limbsolve;

namespace {

using SinewlockTest = testing_support::TestWorld;

TEST_F(SinewlockTest, EffectorsPullBonesByTheirWeightAndMissingOnesAreSkipped) {
    SceneObject* body = Spawn<Sinewlock>("Character");
    SceneObject* hand = SpawnChild(body, "Hand");
    SceneObject* target = Spawn("Target");
    target->transform()->SetPosition({4, 0, 0});
    auto* ik = body->GetComponent<Sinewlock>();
    ik->effectors = {{Ref<Transform>(hand->transform()), Ref<Transform>(target->transform()), 0.5f, 0.0f},
                     {Ref<Transform>(hand->transform()), Ref<Transform>(), 1.0f, 1.0f}};
    ik->weight = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(hand->transform()->position().x, 1.0f);  // 4 x 0.5 x 0.5
    ik->weight = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(hand->transform()->position().x, 1.0f);
    EXPECT_EQ(ik->SolveCount(), 2);
}

TEST_F(SinewlockTest, DestroyingTheSolverLeavesTheCharacter) {
    SceneObject* body = Spawn<Sinewlock>("Character");
    Ref<Sinewlock> ik(body->GetComponent<Sinewlock>());
    world().Destroy(ik.get());
    Frames(1);
    EXPECT_FALSE(ik);
    EXPECT_NE(world().FindByPath("Character"), nullptr);
    EXPECT_EQ(body->GetComponent<Sinewlock>(), nullptr);
}

}  // namespace
