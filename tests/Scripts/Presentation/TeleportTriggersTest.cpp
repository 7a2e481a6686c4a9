// Trigger teleports and reset volumes: a teleport's full sequence frame by frame, the once-only
// hold and `ResetTrigger`, filters, cut-offs that still give back the kinematic flag and the
// animator, "Reset" volumes, and aligning a parent with its child.
#include <gtest/gtest.h>

#include "Platform/Animation/Animator.h"
#include "Platform/Navigation/NavMeshAgent.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/CharacterController.h"
#include "Platform/Physics/Rigidbody.h"
#include "Scripts/Presentation/SetParentToChildPosition.h"
#include "Scripts/Presentation/SetTargetPositionAndRotation.h"
#include "Scripts/Presentation/TeleportPlayerOnTrigger.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Walks a tagged player onto a trigger pad and follows the teleport frame by frame: the events,
// the move, the components switched off meanwhile and their return nine frames later. The fixture
// builds pad, destination and player, and the listeners write to the log behind `Record()`, which
// the constructor clears first. A test repeats an entry by putting the player outside, running a
// frame and stepping on again, since the contact has to end before a new one can begin. Volumes
// tagged "Reset" and the parent alignment tool are tested apart from the pad.
const Vector3 kOutside{0, 0, -10};
const Vector3 kDestination{50, 0, 0};

class TeleportTest : public testing_support::TestWorld {
protected:
    // The pad's box reaches one unit from the origin, so the player starts well clear of it. Body
    // velocities are non-zero so that a test can see the teleport clear them.
    TeleportTest() {
        Record().clear();
        SceneObject* pad = world().CreateObject("Pad");
        auto* box = pad->AddComponent<BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
        teleport = pad->AddComponent<TeleportPlayerOnTrigger>();
        destination = world().CreateObject("Destination")->transform();
        destination->SetPosition(kDestination);
        destination->SetRotation(EulerToQuat({0, 90, 0}));
        teleport->target = destination;
        teleport->onBeforeTeleport.AddListener([] { Record().emplace_back("before"); });
        // `animator` is assigned further down; the listener reads the member only when the event
        // is raised, and so records the state at that moment.
        teleport->onTeleported.AddListener([this] {
            Record().emplace_back(animator->enabled() ? "teleported, animator on"
                                                      : "teleported, animator off");
        });

        SceneObject* p = world().CreateObject("Player");
        p->SetTag("Player");
        p->transform()->SetPosition(kOutside);
        controller = p->AddComponent<CharacterController>();
        body = p->AddComponent<Rigidbody>();
        body->SetVelocity({1, 2, 3});
        body->SetAngularVelocity({4, 5, 6});
        animator = p->AddComponent<Animator>();
        player = p->transform();
        // One frame with the player outside, so that the first StepOn is a real entry.
        Frames(1);
    }
    // Walks the player onto the pad; the entry comes at the next physics step.
    void StepOn() {
        player->SetPosition({0, 0, 0});
        Frames(1);
    }
    // Compares with the constant and not with the target's transform, so it still holds after a
    // test has moved or destroyed the target.
    bool AtDestination() const { return glm::length(player->position() - kDestination) < 1e-4f; }

    TeleportPlayerOnTrigger* teleport = nullptr;
    Transform* destination = nullptr;
    Transform* player = nullptr;
    CharacterController* controller = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
};

TEST_F(TeleportTest, FullSequenceFrameByFrame) {
    StepOn();
    EXPECT_EQ(Record(), (std::vector<std::string>{"before", "teleported, animator on"}))
        << "both events before anything is switched off";
    EXPECT_TRUE(AtDestination());
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_LT(1.0f - std::abs(glm::dot(player->rotation(), destination->rotation())), 1e-6f);
    EXPECT_TRUE(controller->enabled()) << "the controller is back on in the frame of the move";
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(body->angularVelocity(), Vector3(0, 0, 0));
    EXPECT_TRUE(teleport->isUsed());

    destination->SetPosition({-50, 0, 0});  // moving the target later changes nothing
    // Eight frames after the move everything is still held; the ninth gives it back.
    Frames(8);
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(body->isKinematic());
    Frames(1);  // nine frames after the move
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(body->isKinematic());
    // `isUsed` covers the running teleport and drops when it completes. The once-only hold is
    // separate: the next test enters again after this point and stays where it is.
    EXPECT_FALSE(teleport->isUsed());
    EXPECT_TRUE(AtDestination());
}

TEST_F(TeleportTest, OnceOnlyHoldsUntilResetTriggerAndOtherwiseEveryEntryFires) {
    StepOn();
    // Lets the nine frames run out, so that only the once-only hold can be what stops the second
    // entry.
    Frames(12);
    player->SetPosition(kOutside);
    Frames(1);
    StepOn();
    EXPECT_FALSE(AtDestination()) << "the first entry was the one";
    teleport->ResetTrigger();
    player->SetPosition(kOutside);
    Frames(1);
    StepOn();
    EXPECT_TRUE(AtDestination());

    teleport->onlyTriggerOnce = false;
    Frames(12);
    for (int i = 0; i < 2; ++i) {
        player->SetPosition(kOutside);
        Frames(1);
        StepOn();
        EXPECT_TRUE(AtDestination()) << i;
        Frames(12);
    }
    // Within the nine frames of a running teleport an entry is ignored.
    player->SetPosition(kOutside);
    Frames(1);
    // This entry teleports. The next one comes two frames later, inside the nine, and leaves the
    // player on the pad.
    StepOn();
    player->SetPosition(kOutside);
    Frames(1);
    StepOn();
    EXPECT_FALSE(AtDestination());
}

TEST_F(TeleportTest, OtherTagsAndAMissingTargetNeverTeleport) {
    player->sceneObject()->SetTag("Untagged");
    StepOn();
    EXPECT_FALSE(AtDestination());
    player->sceneObject()->SetTag("Player");
    player->SetPosition(kOutside);
    Frames(1);
    // The pad is now left with a target that no longer exists. The empty record below covers this
    // entry and the one with the wrong tag.
    world().DestroyImmediate(destination->sceneObject());
    StepOn();
    EXPECT_TRUE(Record().empty()) << "no events either";
    EXPECT_FALSE(teleport->isUsed());
}

TEST_F(TeleportTest, ACutOffTeleportStillGivesBackTheKinematicFlagAndTheAnimator) {
    StepOn();
    // Three of the nine frames have run when the pad is switched off.
    Frames(3);
    teleport->sceneObject()->SetActive(false);
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(body->isKinematic());
    // Unlike a teleport that completes, one cut off leaves `isUsed` set.
    EXPECT_TRUE(teleport->isUsed()) << "held until ResetTrigger";

    // A body that was kinematic before stays so; a teleport restarted by ResetTrigger ends once.
    teleport->sceneObject()->SetActive(true);
    teleport->ResetTrigger();
    body->SetIsKinematic(true);
    player->SetPosition(kOutside);
    Frames(1);
    StepOn();
    Frames(4);
    // Allows a new entry while the first teleport is still running. The second move comes six
    // frames after the first.
    teleport->ResetTrigger();
    player->SetPosition(kOutside);
    body->SetIsKinematic(false);  // changed by the game meanwhile: the cut-off gives back the first value
    Frames(1);
    StepOn();
    EXPECT_TRUE(AtDestination());
    EXPECT_FALSE(animator->enabled());
    // Left running, the first teleport would have ended three frames after the second move. The
    // animator still being off after eight shows that only the second one ends, at its own ninth
    // frame.
    Frames(8);
    EXPECT_FALSE(animator->enabled());
    Frames(1);
    EXPECT_TRUE(animator->enabled());
    // The flag comes back as true, its value before the first of the two moves, although it was
    // set to false between them.
    EXPECT_TRUE(body->isKinematic());

    // Destroying the pad mid-teleport gives them back as well.
    body->SetIsKinematic(false);
    teleport->ResetTrigger();
    player->SetPosition(kOutside);
    Frames(1);
    StepOn();
    // Destroyed right after the move, with nearly all of the nine frames still to come.
    world().Destroy(teleport->sceneObject());
    Frames(1);
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(TeleportTest, AgentAndControllerAreSwitchedBackOnOnlyWhenAsked) {
    // A switched-off agent comes back on with the flag set (whatever it was), stays off without it.
    NavMeshAgent* agent = player->sceneObject()->AddComponent<NavMeshAgent>();
    teleport->onlyTriggerOnce = false;
    for (bool flag : {false, true}) {
        teleport->disableMovementComponentsOnPlayer = flag;
        // Switched off before both entries, so an enabled agent afterwards can only be the
        // teleport's doing. The controller comes back on in both cases.
        agent->SetEnabled(false);
        player->SetPosition(kOutside);
        Frames(1);
        StepOn();
        EXPECT_TRUE(AtDestination());
        EXPECT_EQ(agent->enabled(), flag);
        EXPECT_TRUE(controller->enabled());
        // Outlasts the running teleport; otherwise the second pass would be ignored.
        Frames(12);
    }
}

TEST_F(TeleportTest, ResetVolumesPutTheObjectBackAtEveryStepOfTheContact) {
    SceneObject* zone = world().CreateObject("KillZone");
    zone->SetTag("Reset");
    zone->transform()->SetPosition({0, -20, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({10, 2, 10});
    box->SetIsTrigger(true);
    auto* reset = player->sceneObject()->AddComponent<SetTargetPositionAndRotation>();
    reset->targetTransform = destination;
    player->SetPosition({0, -20, 0});
    // The contact begins while resetting is off. When the flag is set below, no new entry takes
    // place, so only the stay step can move the player.
    Frames(2);
    EXPECT_EQ(player->position(), Vector3(0, -20, 0)) << "resetPlayer is off by default";

    reset->resetPlayer = true;
    // The stay step puts it back; so does every entry.
    Frames(1);
    EXPECT_TRUE(AtDestination());
    player->SetPosition({0, -20, 0});
    Frames(1);
    EXPECT_TRUE(AtDestination());
    EXPECT_TRUE(controller->enabled());
    EXPECT_TRUE(animator->enabled());
    // The pad's events stay silent: a reset is done by the component on the player and does not go
    // through the teleport.
    EXPECT_TRUE(Record().empty());

    // Without a target the contact leaves the player where it is.
    reset->targetTransform = nullptr;
    player->SetPosition({0, -20, 0});
    Frames(1);
    EXPECT_EQ(player->position(), Vector3(0, -20, 0));
}

TEST_F(TeleportTest, AlignParentToChild) {
    SceneObject* parent = world().CreateObject("Parent");
    parent->transform()->SetPosition({1, 1, 1});
    parent->transform()->SetRotation(EulerToQuat({0, 30, 0}));
    SceneObject* child = world().CreateObject("Child", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 4});
    // Taken before the call, because aligning moves the parent and would carry the child along.
    // Here it is about (3, 1, 4.46): the local offset of 4 turned by 30 degrees and added to (1,
    // 1, 1).
    const Vector3 childWorld = child->transform()->position();
    auto* align = world().CreateObject("Tool")->AddComponent<SetParentToChildPosition>();
    align->AlignParentToChild();
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "Parent or Child not assigned!"));
    align->parentObject = parent->transform();
    align->childObject = child->transform();
    align->AlignParentToChild();
    EXPECT_LT(glm::length(parent->transform()->position() - childWorld), 1e-5f);
    // The child keeps its world position because its local one is set to zero. With the old offset
    // it would have moved on with the parent to about (5, 1, 7.93).
    EXPECT_LT(glm::length(child->transform()->position() - childWorld), 1e-5f);
    EXPECT_EQ(child->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(
        log().Contains(LogLevel::Info, "Parent moved to child's position, and child reset to (0,0,0)."));
}

}  // namespace
