/*
 * Animates a face from the loudness of a voice: mouth, expression and blinking, all written as
 * blend shape weights from 0 to 100. Each frame Update measures the loudness once, derives the
 * targets, eases the current values toward them and writes the shapes last. The order matters,
 * because the expression targets use the mouth opening smoothed just before. Shape indices are
 * looked up in Awake only, so a renderer or shape name changed later keeps the old indices.
 */
#include "Scripts/Presentation/BlendShapeSpeechFaceController.h"

#include <algorithm>
#include <cctype>

#include "Platform/Core/Maths.h"
#include "Platform/Random/Random.h"
#include "Platform/Time/Time.h"
#include "Scripts/Presentation/VoiceLoudness.h"

using namespace platform;

namespace {
// Fraction of a step toward a target with time constant `tau`; tiny constants jump at once.
float StepFactor(float dt, float tau) {
    // With tau 0.1, a 0.02 s frame covers a fifth of the remaining gap. The clamp makes a frame
    // longer than tau land on the target instead of overshooting, and the first test also avoids
    // dividing by zero.
    return tau <= 0.0001f ? 1.0f : Clamp01(dt / tau);
}
}  // namespace

void BlendShapeSpeechFaceController::Awake() {
    if (!faceRenderer) faceRenderer = GetComponentInChildren<SkinnedMeshRenderer>(false);
    CacheBlendShapeIndices();
    // Starting with a full random interval keeps the face from blinking as soon as it appears.
    _blinkTimer = Random::Range(blinkMinInterval, blinkMaxInterval);
    _blinkWeight = 0.0f;
    _blinkingClosing = false;
    _emotionTimer = 0.0f;
}

void BlendShapeSpeechFaceController::Update() {
    const float v = GetAudioVolume01();
    UpdateAutoEmotion(v);
    DetermineMouthTarget(v);
    SmoothMouthTarget();
    UpdateEmotionTargets();
    SmoothEmotionTargets();
    if (enableBlinking)
        UpdateBlinkTimers();
    else
        _blinkWeight = 0.0f;
    ApplyAllBlendShapes();
}

float BlendShapeSpeechFaceController::GetAudioVolume01() {
    return VoiceLoudness::Measure(audioSource.get(), _audioSamples, volumeSensitivity);
}

bool BlendShapeSpeechFaceController::IsSpeaking(float volume01) const {
    const AudioSource* src = audioSource.get();
    return src && src->isPlaying() && volume01 >= minVolumeThreshold;
}

void BlendShapeSpeechFaceController::UpdateAutoEmotion(float volume01) {
    // While this is on, an emotion set by hand lasts only until the next silent frame or the next
    // timed choice.
    if (!autoEmotionWhileSpeaking) return;
    if (!IsSpeaking(volume01)) {
        // The next speaking frame chooses at once.
        emotion = EmotionPreset::Neutral;
        _emotionTimer = 0.0f;
        return;
    }
    _emotionTimer -= Time::deltaTime();
    if (_emotionTimer > 0.0f) return;
    _emotionTimer = emotionChangeInterval;

    const float energy = Clamp01(emotionEnergyMultiplier * volume01);
    // The random shift lets equal loudness give different moods: energy 0.4 with randomness 0.2
    // lands between 0.2 and 0.6, so in the middle band or the top one.
    const float e = Clamp01(Random::Range(-emotionRandomness, emotionRandomness) + energy);
    if (e < 0.18f) {
        emotion = EmotionPreset::Sad;
    } else if (e < 0.45f) {
        emotion = Random::Value() < 0.25f ? EmotionPreset::Neutral : EmotionPreset::Happy;
    } else {
        // The chance of Evil in this loudest band runs from 25% at bias 0 through 55% at 0.5 to
        // 85% at 1, so Happy stays possible.
        const float threshold = 0.25f + 0.6f * Clamp01(evilBias);
        emotion = Random::Value() < threshold ? EmotionPreset::Evil : EmotionPreset::Happy;
    }
}

void BlendShapeSpeechFaceController::DetermineMouthTarget(float vol01) {
    _targetOpen = VoiceLoudness::HoldTarget(vol01, minVolumeThreshold, decayDelay, Time::deltaTime(),
                                            maxOpenMouth, _silenceTimer);
}

void BlendShapeSpeechFaceController::SmoothMouthTarget() {
    // The target picks the time constant, not the direction of movement: a mouth shrinking to a
    // smaller but non-zero opening still uses openSmoothness.
    const float tau = _targetOpen > 0.001f ? openSmoothness : closeSmoothness;
    _currentOpen += (_targetOpen - _currentOpen) * StepFactor(Time::deltaTime(), tau);
}

void BlendShapeSpeechFaceController::UpdateEmotionTargets() {
    // The opening as a share of its maximum; the floor of 1 prevents a division by zero.
    const float o = Clamp01(_currentOpen / std::max(maxOpenMouth, 1.0f));
    // All three are cleared first, so an expression no longer chosen fades out while the new one
    // fades in.
    _targetSmile = _targetSad = _targetEvil = 0.0f;
    switch (emotion) {
        case EmotionPreset::Happy:
            // A fixed base shows the mood even with the mouth shut, and speech adds to it: with a
            // speech maximum of 40 and a half-open mouth, 35 + 40 x 0.5 = 55.
            _targetSmile = 35.0f + maxSmileDuringSpeech * o;
            break;
        case EmotionPreset::Sad:
            _targetSad = 45.0f + maxBrowsDuringSpeech * o;
            break;
        case EmotionPreset::Evil:
            _targetEvil = 45.0f + maxBrowsDuringSpeech * o;
            break;
        default:
            break;
    }
    _targetSmile = Clamp(_targetSmile, 0.0f, 100.0f);
    _targetSad = Clamp(_targetSad, 0.0f, 100.0f);
    _targetEvil = Clamp(_targetEvil, 0.0f, 100.0f);
}

void BlendShapeSpeechFaceController::SmoothEmotionTargets() {
    // This setting is a speed, not a time constant, so larger is faster: 6 at a 0.05 s frame
    // closes 30% of the gap.
    const float k = Clamp01(Time::deltaTime() * expressionBlendSpeed);
    _currentSmile += (_targetSmile - _currentSmile) * k;
    _currentSad += (_targetSad - _currentSad) * k;
    _currentEvil += (_targetEvil - _currentEvil) * k;
}

// Runs the blink as waiting, closing, then opening. The timer is drawn again only once the eyes
// are fully open, so the interval counts from the end of one blink to the start of the next.
void BlendShapeSpeechFaceController::UpdateBlinkTimers() {
    const float dt = Time::deltaTime();
    _blinkTimer -= dt;
    bool closing = _blinkingClosing;
    // The weight test keeps a new blink from starting while the eyes are still opening.
    if (!closing && _blinkTimer <= 0.0f && _blinkWeight <= 0.001f) {
        _blinkingClosing = true;
        closing = true;
    }
    if (closing) {
        _blinkWeight += (100.0f - _blinkWeight) * StepFactor(dt, blinkCloseTime);
        // Easing only creeps toward 100, so without this snap the closing phase might never end.
        // Opening begins on the next frame.
        if (_blinkWeight >= 99.0f) {
            _blinkWeight = 100.0f;
            _blinkingClosing = false;
        }
    } else if (_blinkWeight > 0.0f) {
        _blinkWeight += (0.0f - _blinkWeight) * StepFactor(dt, blinkOpenTime);
        // The same snap at the open end, which also lets the next blink pass its weight test.
        if (_blinkWeight <= 1.0f) {
            _blinkWeight = 0.0f;
            _blinkTimer = Random::Range(blinkMinInterval, blinkMaxInterval);
        }
    }
}

// Gives -1 for a missing renderer or mesh or a blank name. SetBS ignores negative indices, so a
// face may lack some of the shapes.
int BlendShapeSpeechFaceController::FindBlendShape(const std::string& shapeName) const {
    const SkinnedMeshRenderer* r = faceRenderer.get();
    if (!r || !r->sharedMesh) return -1;
    const bool blank =
        std::all_of(shapeName.begin(), shapeName.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) return -1;
    return r->sharedMesh->GetBlendShapeIndex(shapeName);
}

void BlendShapeSpeechFaceController::CacheBlendShapeIndices() {
    _iCloseEyes = FindBlendShape(bsCloseEyes);
    _iCloseMouth = FindBlendShape(bsCloseMouth);
    _iOpenMouth = FindBlendShape(bsOpenMouth);
    _iSmile = FindBlendShape(bsSmile);
    _iSadBrows = FindBlendShape(bsSadBrows);
    _iEvilBrows = FindBlendShape(bsEvilBrows);
}

void BlendShapeSpeechFaceController::SetBS(int index, float weight) {
    SkinnedMeshRenderer* r = faceRenderer.get();
    if (index < 0 || !r) return;
    r->SetBlendShapeWeight(index, Clamp(weight, 0.0f, 100.0f));
}

void BlendShapeSpeechFaceController::ApplyAllBlendShapes() {
    if (!faceRenderer) return;
    SetBS(_iOpenMouth, _currentOpen);
    // Opening the mouth pushes the closed shape back: an opening of 60 with closeMouthOppose 0.5
    // leaves 1 - 0.3 = 0.7, a weight of 70.
    SetBS(_iCloseMouth, Clamp01(1.0f - (_currentOpen / 100.0f) * closeMouthOppose) * 100.0f);
    SetBS(_iSmile, _currentSmile);
    SetBS(_iSadBrows, _currentSad);
    SetBS(_iEvilBrows, _currentEvil);
    // Zero is written instead of skipping the shape, so eyes caught in mid-blink open again when
    // blinking is switched off.
    SetBS(_iCloseEyes, enableBlinking ? _blinkWeight : 0.0f);
}

void BlendShapeSpeechFaceController::Reflect(TypeBuilder<BlendShapeSpeechFaceController>& b) {
    SetEnumNames<EmotionPreset>({{"Neutral", 0}, {"Happy", 1}, {"Sad", 2}, {"Evil", 3}});
    using C = BlendShapeSpeechFaceController;
    b.Field("audioSource", &C::audioSource)
        .Field("testClip", &C::testClip)
        .Field("testPlayKey", &C::testPlayKey)
        .Field("faceRenderer", &C::faceRenderer)
        .Field("volumeSensitivity", &C::volumeSensitivity)
        .Field("openSmoothness", &C::openSmoothness)
        .Field("closeSmoothness", &C::closeSmoothness)
        .Field("minVolumeThreshold", &C::minVolumeThreshold)
        .Field("decayDelay", &C::decayDelay)
        .Field("bsCloseEyes", &C::bsCloseEyes)
        .Field("bsCloseMouth", &C::bsCloseMouth)
        .Field("bsOpenMouth", &C::bsOpenMouth)
        .Field("bsSmile", &C::bsSmile)
        .Field("bsSadBrows", &C::bsSadBrows)
        .Field("bsEvilBrows", &C::bsEvilBrows)
        .Field("maxOpenMouth", &C::maxOpenMouth)
        .Field("closeMouthOppose", &C::closeMouthOppose)
        .Field("maxSmileDuringSpeech", &C::maxSmileDuringSpeech)
        .Field("maxBrowsDuringSpeech", &C::maxBrowsDuringSpeech)
        .Field("emotion", &C::emotion)
        .Field("expressionBlendSpeed", &C::expressionBlendSpeed)
        .Field("autoEmotionWhileSpeaking", &C::autoEmotionWhileSpeaking)
        .Field("emotionChangeInterval", &C::emotionChangeInterval)
        .Field("emotionEnergyMultiplier", &C::emotionEnergyMultiplier)
        .Field("emotionRandomness", &C::emotionRandomness)
        .Field("evilBias", &C::evilBias)
        .Field("enableBlinking", &C::enableBlinking)
        .Field("blinkMinInterval", &C::blinkMinInterval)
        .Field("blinkMaxInterval", &C::blinkMaxInterval)
        .Field("blinkCloseTime", &C::blinkCloseTime)
        .Field("blinkOpenTime", &C::blinkOpenTime)
        .Property("currentOpen", &C::currentOpen)
        .Property("currentSmile", &C::currentSmile)
        .Property("currentSad", &C::currentSad)
        .Property("currentEvil", &C::currentEvil)
        .Property("blinkWeight", &C::blinkWeight)
        .Method("SetEmotion", &C::SetEmotion);
}

PLATFORM_REGISTER_TYPE(BlendShapeSpeechFaceController, "BlendShapeSpeechFaceController")
