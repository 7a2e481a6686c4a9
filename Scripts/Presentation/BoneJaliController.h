// Animates a talking character whose face is rigged with bones: the jaw opens with the loudness of
// the voice, the upper lids blink every 2..5 s, the eyes dart to small random offsets every
// 0.5..2.5 s, and the head sways with slow noise plus a nod that follows the voice. Space plays
// `audioClip` on `audioSource` from the start.
//
// Values are computed in Update (game time) and written late in the frame, after the animation has
// posed the skeleton: each driven bone's local rotation becomes its rest rotation (taken at Start)
// times the computed offset. Euler offsets are degrees about Z, then X, then Y. Each motion is
// skipped while a bone it needs is unassigned. A smoothing time constant of 0 or less applies the
// target at once. Random draws, in order: at Start the first blink wait, then the first dart wait;
// later a new blink wait at each blink, and per dart the pitch, the yaw, then the next wait.
#pragma once

#include <array>
#include <memory>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"

class BoneJaliController : public platform::Behaviour {
    PLATFORM_OBJECT(BoneJaliController, platform::Behaviour)
public:
    platform::Ref<platform::AudioSource> audioSource;
    float blendSmoothness = 0.15f;    // seconds, opening the jaw
    float closingSmoothness = 0.05f;  // seconds, closing it
    float volumeSensitivity = 20.0f;
    float dialogueMotionStrength = 3.0f;
    float maxDialoguePitch = 5.0f;  // degrees
    float minVolumeThreshold = 0.05f;
    float decayDelay = 0.15f;
    platform::Ref<platform::Transform> jawBone;
    platform::Ref<platform::Transform> eyelidTopL;
    platform::Ref<platform::Transform> eyelidTopR;
    float maxJawAngle = 15.0f;  // degrees at full weight
    platform::Ref<platform::Transform> headBone;
    platform::Ref<platform::Transform> eyeControlL;
    platform::Ref<platform::Transform> eyeControlR;
    float maxEyeAngle = 10.0f;  // degrees per axis
    std::shared_ptr<platform::AudioClip> audioClip;

    // Read-only views of the state (weights 0..100).
    float jawWeight() const { return currentJawWeight; }
    float jawTarget() const { return targetJawWeight; }
    float blinkWeight() const { return currentBlinkWeight; }
    float blinkWait() const { return blinkTimer; }
    float dartWait() const { return dartTimer; }
    const platform::Quaternion& eyeOffset() const { return _targetEyeOffsetRot; }

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    static constexpr int kSampleCount = 512;

    float GetAudioVolume();
    void DetermineJawTarget(float vol);
    void SmoothTargets();
    void HandleBlinkingTimers();
    void HandleSaccadesTimers();
    void ApplySpeechRotation();
    void HandleBlinkingRotations();
    void HandleSaccadesRotations();
    void HandleHeadMotion();

    float targetJawWeight = 0.0f;
    float currentJawWeight = 0.0f;
    float blinkTimer = 0.0f;
    bool isBlinking = false;
    std::array<float, kSampleCount> audioSamples{};
    float currentBlinkWeight = 0.0f;
    float _audioSilenceTimer = 0.0f;
    platform::Quaternion _initialJawRot{1, 0, 0, 0};
    platform::Quaternion _initialEyelidRotL{1, 0, 0, 0};
    platform::Quaternion _initialEyelidRotR{1, 0, 0, 0};
    platform::Quaternion _initialHeadRot{1, 0, 0, 0};
    platform::Quaternion _initialEyeRotL{1, 0, 0, 0};
    platform::Quaternion _initialEyeRotR{1, 0, 0, 0};
    platform::Quaternion _targetEyeOffsetRot{1, 0, 0, 0};
    float dartTimer = 0.0f;
};
