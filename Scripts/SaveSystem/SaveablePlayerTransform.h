// `SaveablePlayerTransform`: saves its object's world position and rotation ({"pos","rot"}) and puts
// them back `restoreDelayFrames` frames after the restore call (frames count on while paused; 0
// applies within the call). Around the move the object's own character controller and navigation
// agent are switched off and then on again (whatever they were before); with a rigid body the body
// is moved instead, stilled, and left non-kinematic. A new restore drops a pose still waiting.
//
// Both values are always captured; `savePosition` and `saveRotation` act only on restore. A record
// with a missing or non-finite position, or a missing, non-finite or zero-length rotation, is refused
// as a whole; the rotation applied is the stored one normalised.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"
#include "Platform/Time/Routine.h"
#include "Scripts/SaveSystem/ISaveable.h"

class SaveablePlayerTransform : public platform::Behaviour, public RPG::SaveSystem::ISaveable {
    PLATFORM_OBJECT(SaveablePlayerTransform, platform::Behaviour)
public:
    struct State {
        PLATFORM_RECORD(State)
        platform::Vector3 pos{0, 0, 0};
        platform::Quaternion rot{1, 0, 0, 0};
    };

    bool savePosition = true;
    bool saveRotation = true;
    int restoreDelayFrames = 10;
    bool disableCharacterController = true;
    bool disableNavMeshAgent = true;
    bool setRigidbodyPoseIfPresent = true;

    platform::Value CaptureState() override;
    bool RestoreState(const platform::Value& state) override;

    // A restored pose is waiting for its frame (the save manager counts that as part of the load).
    bool IsRestorePending() const { return pending.IsRunning(); }

private:
    platform::Routine RestoreDelayed(State s);
    void ApplyPose(const State& s);

    platform::RoutineHandle pending;
};
