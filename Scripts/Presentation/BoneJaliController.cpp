/*
 * Splits the work of a frame in two. Update measures the voice, eases the jaw weight towards its
 * target and advances the blink and dart timers, touching no bone. LateUpdate then turns the
 * stored weights and eye offset into bone rotations. Start must come first, since the offsets are
 * applied on top of the rest rotations it captures.
 */
#include "Scripts/Presentation/BoneJaliController.h"

#include <cmath>

#include "Platform/Core/Maths.h"
#include "Platform/Input/Input.h"
#include "Platform/Random/PerlinNoise.h"
#include "Platform/Random/Random.h"
#include "Platform/Time/Time.h"
#include "Scripts/Presentation/VoiceLoudness.h"

using namespace platform;

namespace {
constexpr float kBlinkWaitMin = 2.0f, kBlinkWaitMax = 5.0f;
constexpr float kDartWaitMin = 0.5f, kDartWaitMax = 2.5f;
constexpr float kLidCloseSeconds = 0.1f;  // linear, fully shut in this time
// Share of the remaining weight removed per second: with 0.02 s frames a shut lid goes 100, 80,
// 64, fast at first and then slower.
constexpr float kLidReopenRate = 10.0f;
constexpr float kLidAngle = 30.0f;
constexpr float kEyeFollowRate = 20.0f;
constexpr float kHeadNoiseRate = 0.5f;
constexpr float kNodFrequency = 4.0f;

// Leaves `rest` as it was, the identity set in the header, when the bone is unassigned.
void Capture(const Ref<Transform>& bone, Quaternion& rest) {
    if (Transform* t = bone.get()) rest = t->localRotation();
}
}  // namespace

void BoneJaliController::Start() {
    Capture(headBone, _initialHeadRot);
    Capture(eyeControlL, _initialEyeRotL);
    Capture(eyeControlR, _initialEyeRotR);
    Capture(jawBone, _initialJawRot);
    Capture(eyelidTopL, _initialEyelidRotL);
    Capture(eyelidTopR, _initialEyelidRotR);
    blinkTimer = Random::Range(kBlinkWaitMin, kBlinkWaitMax);
    dartTimer = Random::Range(kDartWaitMin, kDartWaitMax);
    // No offset, so the eyes aim at their rest rotation until the first dart.
    _targetEyeOffsetRot = Quaternion(1, 0, 0, 0);
}

void BoneJaliController::Update() {
    if (Input::GetKeyDown(KeyCode::Space) && audioSource && audioClip) {
        audioSource->clip = audioClip;
        audioSource->Play();
    }
    // The target is set before smoothing, so the jaw reacts to this frame's loudness without a
    // frame of lag.
    DetermineJawTarget(GetAudioVolume());
    SmoothTargets();
    HandleBlinkingTimers();
    HandleSaccadesTimers();
}

void BoneJaliController::LateUpdate() {
    ApplySpeechRotation();
    HandleBlinkingRotations();
    HandleSaccadesRotations();
    HandleHeadMotion();
}

float BoneJaliController::GetAudioVolume() {
    return VoiceLoudness::Measure(audioSource.get(), audioSamples, volumeSensitivity);
}

void BoneJaliController::DetermineJawTarget(float vol) {
    targetJawWeight = VoiceLoudness::HoldTarget(vol, minVolumeThreshold, decayDelay, Time::deltaTime(),
                                                100.0f, _audioSilenceTimer);
}

void BoneJaliController::SmoothTargets() {
    // Closing uses its own constant only when the target is exactly 0.
    const float tau = targetJawWeight == 0.0f ? closingSmoothness : blendSmoothness;
    // With a constant of 0.15 s and a 0.03 s frame k is 0.2, so a jaw at 0 with target 100 moves
    // to 20, then 36. The clamp stops a frame longer than the constant from overshooting, and the
    // test avoids dividing by 0.
    const float k = tau > 0.0f ? Clamp01(Time::deltaTime() / tau) : 1.0f;
    currentJawWeight += (targetJawWeight - currentJawWeight) * k;
}

void BoneJaliController::HandleBlinkingTimers() {
    if (!eyelidTopL) return;
    const float dt = Time::deltaTime();
    blinkTimer -= dt;
    if (blinkTimer <= 0.0f) {
        // The next blink is timed from the start of this one.
        isBlinking = true;
        blinkTimer = Random::Range(kBlinkWaitMin, kBlinkWaitMax);
    }
    if (isBlinking) {
        // A 0.02 s frame adds 20, so an open lid shuts in five frames. Closing starts from the
        // present weight, so a lid still partly shut gets there sooner.
        currentBlinkWeight += (dt / kLidCloseSeconds) * 100.0f;
        if (currentBlinkWeight >= 100.0f) {
            currentBlinkWeight = 100.0f;
            isBlinking = false;
        }
    } else {
        currentBlinkWeight += (0.0f - currentBlinkWeight) * Clamp01(kLidReopenRate * dt);
    }
}

void BoneJaliController::HandleSaccadesTimers() {
    if (!eyeControlL) return;
    dartTimer -= Time::deltaTime();
    // The last offset stays the target between darts.
    if (dartTimer > 0.0f) return;
    // Separate statements fix the draw order, which C++ would leave open if both draws were
    // arguments of one call.
    const float pitch = Random::Range(-maxEyeAngle, maxEyeAngle);
    const float yaw = Random::Range(-maxEyeAngle, maxEyeAngle);
    _targetEyeOffsetRot = EulerToQuat(Vector3(pitch, yaw, 0.0f));
    dartTimer = Random::Range(kDartWaitMin, kDartWaitMax);
}

void BoneJaliController::ApplySpeechRotation() {
    Transform* jaw = jawBone.get();
    if (!jaw) return;
    // Built from the rest rotation each frame, so turns don't add up. At weight 50 and a 15 degree
    // maximum the offset is -7.5 degrees.
    jaw->SetLocalRotation(_initialJawRot *
                          EulerToQuat(Vector3(-maxJawAngle * currentJawWeight / 100.0f, 0, 0)));
}

void BoneJaliController::HandleBlinkingRotations() {
    Transform* left = eyelidTopL.get();
    Transform* right = eyelidTopR.get();
    if (!left || !right) return;
    // Weight 50 gives 15 degrees, the same for both lids.
    const Quaternion lid = EulerToQuat(Vector3(currentBlinkWeight * kLidAngle / 100.0f, 0, 0));
    left->SetLocalRotation(_initialEyelidRotL * lid);
    right->SetLocalRotation(_initialEyelidRotR * lid);
}

void BoneJaliController::HandleSaccadesRotations() {
    Transform* left = eyeControlL.get();
    Transform* right = eyeControlR.get();
    if (!left || !right) return;
    // Eases from the bone's present rotation rather than from rest: a 0.02 s frame gives t = 0.4
    // of the way to the target.
    const float t = kEyeFollowRate * Time::deltaTime();
    left->SetLocalRotation(Slerp(left->localRotation(), _initialEyeRotL * _targetEyeOffsetRot, t));
    right->SetLocalRotation(Slerp(right->localRotation(), _initialEyeRotR * _targetEyeOffsetRot, t));
}

void BoneJaliController::HandleHeadMotion() {
    Transform* head = headBone.get();
    if (!head) return;
    const float t = Time::time();
    // Subtracting 0.5 centres the sway near 0, so a noise value of 0.7 becomes 0.2 degrees. Pitch
    // and yaw read the noise along different axes so that they don't move in step.
    const float pitchNoise = PerlinNoise(kHeadNoiseRate * t, 0.0f) - 0.5f;
    const float yawNoise = PerlinNoise(0.0f, kHeadNoiseRate * t) - 0.5f;
    // Scales with the smoothed jaw weight, so a closed jaw leaves just the sway. At strength 3 and
    // weight 50 the nod swings 1.5 degrees each way, about every 1.6 s; the default limit of 5
    // matters once the strength exceeds it.
    const float nod =
        Clamp(dialogueMotionStrength * (currentJawWeight / 100.0f) * std::sin(kNodFrequency * t),
              -maxDialoguePitch, maxDialoguePitch);
    head->SetLocalRotation(_initialHeadRot * EulerToQuat(Vector3(pitchNoise + nod, yawNoise, 0.0f)));
}

void BoneJaliController::Reflect(TypeBuilder<BoneJaliController>& b) {
    using C = BoneJaliController;
    // The two weights are registered as properties through their getters; timers, targets and rest
    // rotations are not registered.
    b.Field("audioSource", &C::audioSource)
        .Field("blendSmoothness", &C::blendSmoothness)
        .Field("closingSmoothness", &C::closingSmoothness)
        .Field("volumeSensitivity", &C::volumeSensitivity)
        .Field("dialogueMotionStrength", &C::dialogueMotionStrength)
        .Field("maxDialoguePitch", &C::maxDialoguePitch)
        .Field("minVolumeThreshold", &C::minVolumeThreshold)
        .Field("decayDelay", &C::decayDelay)
        .Field("jawBone", &C::jawBone)
        .Field("eyelidTopL", &C::eyelidTopL)
        .Field("eyelidTopR", &C::eyelidTopR)
        .Field("maxJawAngle", &C::maxJawAngle)
        .Field("headBone", &C::headBone)
        .Field("eyeControlL", &C::eyeControlL)
        .Field("eyeControlR", &C::eyeControlR)
        .Field("maxEyeAngle", &C::maxEyeAngle)
        .Field("audioClip", &C::audioClip)
        .Property("jawWeight", &C::jawWeight)
        .Property("blinkWeight", &C::blinkWeight);
}

PLATFORM_REGISTER_TYPE(BoneJaliController, "BoneJaliController")
