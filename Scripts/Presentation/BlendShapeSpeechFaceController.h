// Drives a talking character's face mesh from the loudness of its voice: the mouth opens with the
// voice and closes after a short silence, a closed-mouth shape gives way as it opens, an emotion
// (chosen automatically while the character speaks, or set by designers) shapes the smile or the
// brows, and the eyes blink at random intervals.
//
// Everything runs on game time, so the face stands still while the time scale is 0 (except a motion
// whose time constant is 0.0001 s or less, which jumps to its target). Blend-shape indices are
// looked up once, when the component wakes; a shape the mesh lacks is never written. Random draws,
// in order: the first blink wait at wake; per emotion choice the spread, then one value when the
// energy calls for it; a new blink wait each time the eyes have opened again.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/World.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Rendering/SkinnedMeshRenderer.h"

class BlendShapeSpeechFaceController : public platform::Behaviour {
    PLATFORM_OBJECT(BlendShapeSpeechFaceController, platform::Behaviour)
public:
    enum class EmotionPreset : int { Neutral = 0, Happy = 1, Sad = 2, Evil = 3 };

    platform::Ref<platform::AudioSource> audioSource;
    std::shared_ptr<platform::AudioClip> testClip;             // kept for designers; nothing plays it
    platform::KeyCode testPlayKey = platform::KeyCode::Space;  // kept for designers; never read
    // Filled at wake with the first skinned mesh renderer on the object or its active children.
    platform::Ref<platform::SkinnedMeshRenderer> faceRenderer;

    float volumeSensitivity = 20.0f;
    float openSmoothness = 0.15f;   // seconds, opening and holding the mouth
    float closeSmoothness = 0.05f;  // seconds, closing it
    float minVolumeThreshold = 0.05f;
    float decayDelay = 0.15f;

    std::string bsCloseEyes = "Close_Eyes";
    std::string bsCloseMouth = "Close_Mouth";
    std::string bsOpenMouth = "Open_Mouth";
    std::string bsSmile = "Smile";
    std::string bsSadBrows = "Sad_Brows";
    std::string bsEvilBrows = "Evil_Brows";

    float maxOpenMouth = 85.0f;
    float closeMouthOppose = 0.9f;
    float maxSmileDuringSpeech = 20.0f;
    float maxBrowsDuringSpeech = 12.0f;

    EmotionPreset emotion = EmotionPreset::Neutral;
    float expressionBlendSpeed = 8.0f;  // per second
    bool autoEmotionWhileSpeaking = true;
    float emotionChangeInterval = 1.2f;
    float emotionEnergyMultiplier = 1.0f;
    float emotionRandomness = 0.35f;
    float evilBias = 0.25f;

    bool enableBlinking = true;
    float blinkMinInterval = 2.0f;
    float blinkMaxInterval = 5.0f;
    float blinkCloseTime = 0.08f;
    float blinkOpenTime = 0.12f;

    void SetEmotion(EmotionPreset preset) { emotion = preset; }

    // Read-only views of the smoothed state (weights 0..100).
    float currentOpen() const { return _currentOpen; }
    float targetOpen() const { return _targetOpen; }
    float currentSmile() const { return _currentSmile; }
    float currentSad() const { return _currentSad; }
    float currentEvil() const { return _currentEvil; }
    float blinkWeight() const { return _blinkWeight; }
    float blinkTimer() const { return _blinkTimer; }

protected:
    void Awake() override;
    void Update() override;

private:
    static constexpr int kSampleCount = 512;

    float GetAudioVolume01();
    void UpdateAutoEmotion(float volume01);
    void DetermineMouthTarget(float vol01);
    void SmoothMouthTarget();
    void UpdateEmotionTargets();
    void SmoothEmotionTargets();
    void UpdateBlinkTimers();
    void CacheBlendShapeIndices();
    int FindBlendShape(const std::string& shapeName) const;
    void ApplyAllBlendShapes();
    void SetBS(int index, float weight);
    bool IsSpeaking(float volume01) const;

    std::array<float, kSampleCount> _audioSamples{};
    int _iCloseEyes = -1;
    int _iCloseMouth = -1;
    int _iOpenMouth = -1;
    int _iSmile = -1;
    int _iSadBrows = -1;
    int _iEvilBrows = -1;
    float _targetOpen = 0.0f;
    float _currentOpen = 0.0f;
    float _silenceTimer = 0.0f;
    float _targetSmile = 0.0f;
    float _currentSmile = 0.0f;
    float _targetSad = 0.0f;
    float _currentSad = 0.0f;
    float _targetEvil = 0.0f;
    float _currentEvil = 0.0f;
    float _blinkTimer = 0.0f;
    float _blinkWeight = 0.0f;
    bool _blinkingClosing = false;
    float _emotionTimer = 0.0f;
};
