// Saveable ids and the saveable player pose: id assignment, the pose's delay in frames, its
// physics handling and the records it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"
#include "Platform/Navigation/NavMeshAgent.h"
#include "Platform/Physics/CharacterController.h"
#include "Platform/Physics/Rigidbody.h"
#include "Scripts/SaveSystem/SaveID.h"
#include "Scripts/SaveSystem/SaveablePlayerTransform.h"
#include "Support/TestWorld.h"

using namespace platform;
using RPG::SaveSystem::SaveID;

namespace {

// Drives SaveID and SaveablePlayerTransform in a test world that moves on a frame at a time. Each
// pose test spawns a player at (1, 2, 3) with a chosen delay, hands RestoreState a JSON record as
// text, steps frames and reads the transform back. The start position therefore doubles as the
// sign that nothing has been applied yet. With a delay of 0 the result can be checked straight
// after the call, which the physics and refusal tests rely on.
class SaveablePoseTest : public testing_support::TestWorld {
protected:
    SaveablePlayerTransform* MakePlayer(int delay) {
        SceneObject* p = Spawn<SaveablePlayerTransform>("Player");
        p->transform()->SetPosition(Vector3(1, 2, 3));
        auto* t = p->GetComponent<SaveablePlayerTransform>();
        t->restoreDelayFrames = delay;
        return t;
    }
    // The rotation is a quarter turn about y: sin 45° and cos 45° are both 0.70710677. It is of
    // unit length already, so it comes back unchanged, and its y tells a restored pose from the
    // identity.
    static std::string Pose(float x, float y, float z) {
        return "{\"pos\":{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
               ",\"z\":" + std::to_string(z) +
               "},\"rot\":{\"x\":0,\"y\":0.70710677,\"z\":0,\"w\":0.70710677}}";
    }
};

TEST_F(SaveablePoseTest, IdsAreMadeForBlankOnesOnlyAndGenerateNewIdReplacesAnyId) {
    SceneObject* a = world().CreateObject("A");
    // Inactive while the component is added, so the id field can be set by reflection before the
    // activation that is expected to fill a blank one.
    a->SetActive(false);
    auto* blank = a->AddComponent<SaveID>();
    // Spaces and a tab count as blank, not just an empty text.
    TypeOf<SaveID>()->FindField("id")->set(blank, Value(" \t "));
    SceneObject* b = world().CreateObject("B");
    b->SetActive(false);
    auto* word = b->AddComponent<SaveID>();
    TypeOf<SaveID>()->FindField("id")->set(word, Value("door"));
    a->SetActive(true);
    b->SetActive(true);
    ASSERT_EQ(blank->Id().size(), 32u);
    for (char c : blank->Id()) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << blank->Id();
    EXPECT_EQ(word->Id(), "door");
    // A copy, so it still holds the first id after GenerateNewID has replaced it.
    const std::string old = blank->Id();
    blank->GenerateNewID();
    EXPECT_NE(blank->Id(), old);
    EXPECT_EQ(blank->Id().size(), 32u);
}

TEST_F(SaveablePoseTest, ThePoseIsCapturedWholeAndAppliedAfterItsDelayInFramesEvenWhilePaused) {
    SaveablePlayerTransform* t = MakePlayer(10);
    // The constructor takes w first: (1, 0, 0, 0) is the identity, and the record, which lists x,
    // y, z, w, shows it as w 1.
    t->transform()->SetRotation(Quaternion(1, 0, 0, 0));
    EXPECT_EQ(RPG::SaveSystem::StateText(t->CaptureState()).value_or({}),
              R"({"pos":{"x":1,"y":2,"z":3},"rot":{"x":0,"y":0,"z":0,"w":1}})");
    Frames(1);
    // The delay counts frames, not game time, so it must run out even at time scale 0.
    world().SetTimeScale(0);
    ASSERT_TRUE(t->RestoreState(Value(Pose(7, 8, 9))));
    // With a delay of 10 the ninth frame still shows the old pose and the tenth applies the new
    // one.
    Frames(9);
    EXPECT_EQ(t->transform()->position(), Vector3(1, 2, 3));
    Frames(1);
    EXPECT_EQ(t->transform()->position(), Vector3(7, 8, 9));
    EXPECT_NEAR(t->transform()->rotation().y, 0.70710677f, 1e-6f);

    // Delay 0: within the call. A second call inside the wait drops the first pose.
    t->restoreDelayFrames = 0;
    ASSERT_TRUE(t->RestoreState(Value(Pose(4, 4, 4))));
    EXPECT_EQ(t->transform()->position(), Vector3(4, 4, 4));
    t->restoreDelayFrames = 3;
    // Were this pose kept, it would land 3 frames from here. The next call comes after 2 and
    // starts its own count of 3, so 4 frames from here the position is still (4, 4, 4), and the
    // fifth brings (6, 6, 6).
    t->RestoreState(Value(Pose(5, 5, 5)));
    Frames(2);
    t->RestoreState(Value(Pose(6, 6, 6)));
    Frames(2);
    EXPECT_EQ(t->transform()->position(), Vector3(4, 4, 4));
    Frames(1);
    EXPECT_EQ(t->transform()->position(), Vector3(6, 6, 6));
    // Waits well past both delays to show that the dropped (5, 5, 5) does not turn up late.
    Frames(5);
    EXPECT_EQ(t->transform()->position(), Vector3(6, 6, 6));
}

TEST_F(SaveablePoseTest, ARigidBodyIsMovedStilledAndLeftNonKinematicAndSwitchedPartsComeBackOn) {
    SaveablePlayerTransform* t = MakePlayer(0);
    SceneObject* p = t->sceneObject();
    auto* body = p->AddComponent<Rigidbody>();
    auto* controller = p->AddComponent<CharacterController>();
    // The starting state is the opposite of what the restore should leave (kinematic, moving,
    // controller off), so each change shows.
    body->SetIsKinematic(true);
    body->SetVelocity(Vector3(1, 1, 1));
    body->SetAngularVelocity(Vector3(2, 2, 2));
    controller->SetEnabled(false);
    // The record still holds a position; with this flag clear only its rotation is used.
    t->savePosition = false;
    ASSERT_TRUE(t->RestoreState(Value(Pose(7, 8, 9))));
    EXPECT_EQ(p->transform()->position(), Vector3(1, 2, 3));
    EXPECT_NEAR(p->transform()->rotation().y, 0.70710677f, 1e-6f);
    EXPECT_EQ(body->velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(body->angularVelocity(), Vector3(0, 0, 0));
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(controller->enabled());

    // Without the body option the transform moves and the body is left alone; a clear controller
    // flag leaves the controller alone.
    t->savePosition = true;
    t->setRigidbodyPoseIfPresent = false;
    t->disableCharacterController = false;
    // The first restore changed these values, so they are set again; they survive the next one
    // only if it leaves body and controller alone.
    body->SetIsKinematic(true);
    body->SetVelocity(Vector3(1, 1, 1));
    controller->SetEnabled(false);
    ASSERT_TRUE(t->RestoreState(Value(Pose(7, 8, 9))));
    EXPECT_EQ(p->transform()->position(), Vector3(7, 8, 9));
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity(), Vector3(1, 1, 1));
    EXPECT_FALSE(controller->enabled());
}

TEST_F(SaveablePoseTest, IncompleteOrBrokenPoseRecordsAreRefusedAndChangeNothing) {
    SaveablePlayerTransform* t = MakePlayer(0);
    // In order: no rotation, no position, no z, no w, a rotation of length zero that cannot be
    // normalised, 1e39 which is beyond the largest float (about 3.4e38), a number given as a
    // string, an array in place of an object, and text that is not JSON.
    const char* bad[] = {
        R"({"pos":{"x":7,"y":8,"z":9}})",
        R"({"rot":{"x":0,"y":0,"z":0,"w":1}})",
        R"({"pos":{"x":7,"y":8},"rot":{"x":0,"y":0,"z":0,"w":1}})",
        R"({"pos":{"x":7,"y":8,"z":9},"rot":{"x":0,"y":0,"z":0}})",
        R"({"pos":{"x":7,"y":8,"z":9},"rot":{"x":0,"y":0,"z":0,"w":0}})",
        R"({"pos":{"x":1e39,"y":8,"z":9},"rot":{"x":0,"y":0,"z":0,"w":1}})",
        R"({"pos":{"x":"7","y":8,"z":9},"rot":{"x":0,"y":0,"z":0,"w":1}})",
        R"({"pos":[7,8,9],"rot":{"x":0,"y":0,"z":0,"w":1}})",
        "not json",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(t->RestoreState(Value(text))) << text;
        // The delay is 0, so even a partly applied record would show here at once.
        EXPECT_EQ(t->transform()->position(), Vector3(1, 2, 3)) << text;
    }
    // Nothing to restore is no failure.
    EXPECT_TRUE(t->RestoreState(Value("")));
    EXPECT_TRUE(t->RestoreState(Value()));
    // A rotation far from unit length is applied normalised.
    ASSERT_TRUE(t->RestoreState(Value(R"({"pos":{"x":0,"y":0,"z":0},"rot":{"x":0,"y":0,"z":0,"w":4}})")));
    // (0, 0, 0, 4) has length 4; divided by it, w becomes 1.
    EXPECT_FLOAT_EQ(t->transform()->rotation().w, 1.0f);
}

}  // namespace
