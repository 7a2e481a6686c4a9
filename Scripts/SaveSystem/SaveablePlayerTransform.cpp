/*
 * Turns a pose into a saved record and back, in two stages. A restore first parses and checks the
 * whole record with nothing moved, then starts a routine that counts frames and applies the pose.
 * The routine carries its own copy of the pose, so the text it came from need not outlive the
 * call. Applying follows a fixed order: switch off what steers the object, move it, sync physics,
 * switch the same components on again.
 */
#include "Scripts/SaveSystem/SaveablePlayerTransform.h"

#include <cmath>
#include <limits>

#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"
#include "Platform/Json/Json.h"
#include "Platform/Navigation/NavMeshAgent.h"
#include "Platform/Physics/CharacterController.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/Rigidbody.h"

using namespace platform;
using RPG::SaveSystem::StateText;

namespace {

bool Finite(float v) {
    return std::isfinite(v);
}

// Reads a pose record; every key must be there with a finite number, and the rotation must have a
// length to normalise. Missing keys are found by starting from NaN, which no JSON number gives.
bool ReadPose(const std::string& text, SaveablePlayerTransform::State& out) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    SaveablePlayerTransform::State s;
    s.pos = Vector3(nan, nan, nan);
    s.rot = Quaternion(nan, nan, nan, nan);
    if (FromJson(text, s) != JsonError::None) return false;
    if (!Finite(s.pos.x) || !Finite(s.pos.y) || !Finite(s.pos.z)) return false;
    if (!Finite(s.rot.x) || !Finite(s.rot.y) || !Finite(s.rot.z) || !Finite(s.rot.w)) return false;
    // Summed in double because squares of large floats overflow float: 1e20 squared is 1e40,
    // beyond its range of about 3.4e38.
    const double len2 = double(s.rot.x) * s.rot.x + double(s.rot.y) * s.rot.y + double(s.rot.z) * s.rot.z +
                        double(s.rot.w) * s.rot.w;
    if (!(len2 > 1e-12) || !std::isfinite(len2)) return false;
    const float inv = static_cast<float>(1.0 / std::sqrt(len2));
    // The constructor takes w first. A stored z of 3 and w of 4 give a squared length of 25 and a
    // factor of 0.2, so z becomes 0.6 and w 0.8.
    s.rot = Quaternion(s.rot.w * inv, s.rot.x * inv, s.rot.y * inv, s.rot.z * inv);
    out = s;
    return true;
}

}  // namespace

Value SaveablePlayerTransform::CaptureState() {
    return RPG::SaveSystem::SaveStateRecord(State{transform()->position(), transform()->rotation()});
}

bool SaveablePlayerTransform::RestoreState(const Value& state) {
    if (state.IsNone()) return true;
    const std::string text = state.kind() == Value::Kind::String ? state.AsString() : StateText(state).text;
    if (text.empty()) return true;
    State s;
    if (!ReadPose(text, s)) return false;
    // Reached once the new record has proved readable, so a refused or empty one leaves an earlier
    // waiting pose in place. This stops every routine of this component; one added for another
    // purpose would end here too.
    StopAllRoutines();
    pending = StartRoutine(RestoreDelayed(s));
    return true;
}

Routine SaveablePlayerTransform::RestoreDelayed(State s) {
    // A count of zero or less skips the loop.
    for (int counter = 0; counter < restoreDelayFrames; ++counter) co_await NextFrame();
    ApplyPose(s);
}

void SaveablePlayerTransform::ApplyPose(const State& s) {
    CharacterController* controller =
        disableCharacterController ? GetComponent<CharacterController>() : nullptr;
    if (controller) controller->SetEnabled(false);
    NavMeshAgent* agent = disableNavMeshAgent ? GetComponent<NavMeshAgent>() : nullptr;
    if (agent) agent->SetEnabled(false);

    Rigidbody* body = GetComponent<Rigidbody>();
    // With the setting off, an object that has a body is still moved through its transform.
    if (setRigidbodyPoseIfPresent && body) {
        body->SetIsKinematic(true);
        if (savePosition) body->SetPosition(s.pos);
        if (saveRotation) body->SetRotation(s.rot);
        body->SetVelocity(Vector3(0, 0, 0));
        body->SetAngularVelocity(Vector3(0, 0, 0));
        // Physics takes in the new pose before the controller and agent come back on.
        Physics::SyncTransforms();
        body->SetIsKinematic(false);
    } else {
        if (savePosition) transform()->SetPosition(s.pos);
        if (saveRotation) transform()->SetRotation(s.rot);
        Physics::SyncTransforms();
    }

    // Looked up again: the move may have run code that destroyed either of them.
    if (controller && (controller = GetComponent<CharacterController>())) controller->SetEnabled(true);
    // The pointer is non-null here just when the agent was switched off above, so with the option
    // off an agent is left alone.
    if (agent && (agent = GetComponent<NavMeshAgent>())) agent->SetEnabled(true);
}

void SaveablePlayerTransform::State::Reflect(TypeBuilder<State>& b) {
    // These names are the keys in stored records. After a rename, ReadPose would refuse older
    // saves because the key it expects is missing.
    b.Serializable().Field("pos", &State::pos).Field("rot", &State::rot);
}

void SaveablePlayerTransform::Reflect(TypeBuilder<SaveablePlayerTransform>& b) {
    b.Single()
        .Field("savePosition", &SaveablePlayerTransform::savePosition)
        .Field("saveRotation", &SaveablePlayerTransform::saveRotation)
        .Field("restoreDelayFrames", &SaveablePlayerTransform::restoreDelayFrames)
        .Field("disableCharacterController", &SaveablePlayerTransform::disableCharacterController)
        .Field("disableNavMeshAgent", &SaveablePlayerTransform::disableNavMeshAgent)
        .Field("setRigidbodyPoseIfPresent", &SaveablePlayerTransform::setRigidbodyPoseIfPresent);
}

PLATFORM_REGISTER_TYPE(SaveablePlayerTransform::State, "SaveablePlayerTransform.State")
PLATFORM_REGISTER_TYPE(SaveablePlayerTransform, "SaveablePlayerTransform")
