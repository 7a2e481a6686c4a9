// Bone face animation on the fixed clock: the jaw against a sine burst and silence, smoothing
// times of 0, blinks and eye darts with scripted draws, the head's sway and nod, Space, and the
// paused clock.
#include <gtest/gtest.h>

#include "FaceVoiceClips.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Maths.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Random/PerlinNoise.h"
#include "Platform/Random/Random.h"
#include "Platform/Time/Time.h"
#include "Scripts/Presentation/BoneJaliController.h"
#include "Support/RandomHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace face_tests;

namespace {

// Checks the bone face controller by recomputing, frame by frame, the weights and rotations it
// should reach and comparing them with its getters and the bones it turns. MakeRig builds the
// bones and scripts the random draws, which the controller takes in its first frame, so a test
// must call it before any Frames. Later draws are scripted just before the frame that consumes
// them. Voice clips come from the 512-sample blocks, so loudness changes exactly on frame
// boundaries.
constexpr float kDt = 1.0f / 64.0f;

// Whether two rotations are the same turn (either sign).
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float eps = 1e-4f) {
    // For unit quaternions the dot is the cosine of half the angle between them, and q and -q are
    // the same turn, hence the outer absolute value. The default 1e-4 therefore lets through about
    // 1.6 degrees.
    if (std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= eps) return ::testing::AssertionSuccess();
    Vector3 ea = QuatToEuler(a), eb = QuatToEuler(b);
    return ::testing::AssertionFailure() << "(" << ea.x << "," << ea.y << "," << ea.z << ") vs (" << eb.x
                                         << "," << eb.y << "," << eb.z << ")";
}

class BoneJaliTest : public testing_support::TestWorld {
protected:
    // A head rig whose bones rest at distinct rotations. The random draws of Start (blink wait,
    // dart wait) are scripted to `blinkDraw`, `dartDraw`.
    BoneJaliController* MakeRig(float blinkDraw = 1.0f, float dartDraw = 1.0f, bool allBones = true) {
        SceneObject* o = world().CreateObject("Talker");
        source = o->AddComponent<AudioSource>();
        source->playOnAwake = false;
        // Distinct rests make an offset applied to the wrong bone, or without its rest, show up as
        // a mismatch.
        auto bone = [&](const char* name, Vector3 rest) {
            Transform* t = world().CreateObject(name, o->transform())->transform();
            t->SetLocalRotation(EulerToQuat(rest));
            return t;
        };
        head = bone("Head", {0, 10, 0});
        jaw = bone("Jaw", {5, 0, 0});
        lidL = bone("LidL", {0, 0, 3});
        lidR = bone("LidR", {0, 0, -3});
        eyeL = bone("EyeL", {0, 2, 0});
        eyeR = bone("EyeR", {0, -2, 0});
        auto* c = o->AddComponent<BoneJaliController>();
        c->audioSource = source;
        c->jawBone = jaw;
        c->headBone = head;
        c->eyelidTopL = lidL;
        c->eyeControlL = eyeL;
        // Without these two, the right lid and right eye stay unassigned while their bones still
        // exist in the scene.
        if (allBones) {
            c->eyelidTopR = lidR;
            c->eyeControlR = eyeR;
        }
        // Order matters: the first draw sets the blink wait (0 gives 2 s), the second the dart
        // wait (0 gives 0.5 s).
        testing_support::ScriptRandom({blinkDraw, dartDraw});
        return c;
    }
    static Quaternion E(float x, float y = 0, float z = 0) { return EulerToQuat(Vector3(x, y, z)); }

    AudioSource* source = nullptr;
    Transform *head = nullptr, *jaw = nullptr, *lidL = nullptr, *lidR = nullptr, *eyeL = nullptr,
              *eyeR = nullptr;
};

TEST_F(BoneJaliTest, JawOpensWithASineBurstAndClosesAfterTheDecayDelay) {
    BoneJaliController* rig = MakeRig();
    const float v = 0.4f;
    source->clip = BurstClip(AmplitudeFor(v), 30, 40);
    source->Play();
    float w = 0, silence = 0;
    for (int frame = 1; frame <= 70; ++frame) {
        Frames(1);
        // Block n sounds in frame n, so frames 1 to 30 hear the burst and the rest hear silence.
        float vol = frame <= 30 ? v : 0.0f, target;
        if (vol >= 0.05f) {
            silence = 0;
            target = 100 * vol;
        } else {
            silence += kDt;
            target = silence < 0.15f ? 100 * vol : 0.0f;
        }
        // Closing is three times quicker than opening: each frame covers 0.3125 of the gap (1/64
        // over 0.05) against about 0.104 (1/64 over 0.15). From rest, the first frame at target 40
        // gives about 4.17.
        w = Smooth(w, target, kDt, target == 0.0f ? 0.05f : 0.15f);
        ASSERT_NEAR(rig->jawWeight(), w, 2e-3f) << "frame " << frame;
        ASSERT_TRUE(SameRotation(jaw->localRotation(), E(5) * E(-15 * w / 100))) << "frame " << frame;
    }
    // At full weight the jaw turns 15 degrees from rest, negative about its X axis.
    source->clip = BurstClip(1.0f, 300, 0);
    // Amplitude 1 has an RMS of about 0.707, far above full loudness at sensitivity 20, so the
    // weight must stop at 100. The 300 blocks last about 4.7 s and outlive the 3 s run.
    source->Play();
    Seconds(3.0);
    EXPECT_NEAR(rig->jawWeight(), 100.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(jaw->localRotation(), E(5) * E(-15)));
}

TEST_F(BoneJaliTest, SmoothingTimesOfZeroApplyAtOnce) {
    BoneJaliController* rig = MakeRig();
    rig->blendSmoothness = 0.0f;
    rig->closingSmoothness = 0.0f;
    source->clip = BurstClip(AmplitudeFor(0.5f), 10, 30);
    source->Play();
    Frames(1);
    EXPECT_NEAR(rig->jawWeight(), 50.0f, 1e-3f);
    // Frame 21 is the eleventh silent one, about 0.17 s into the silence and past the 0.15 s
    // delay.
    Frames(20);
    EXPECT_EQ(rig->jawWeight(), 0.0f);
    world().SetTimeScale(0);  // a zero delta over a zero time constant must not make NaN
    Frames(3);
    EXPECT_EQ(rig->jawWeight(), 0.0f);
    EXPECT_TRUE(SameRotation(jaw->localRotation(), E(5)));
}

TEST_F(BoneJaliTest, BlinkClosesLinearlyInATenthAndReopensGradually) {
    BoneJaliController* rig = MakeRig(0.0f);  // first blink after 2 s
    Frames(1);
    // The wait is drawn and first counted down within the same frame.
    EXPECT_NEAR(rig->blinkWait(), 2.0f - kDt, 1e-5f);
    Frames(126);  // 127/64 s: not yet
    EXPECT_EQ(rig->blinkWeight(), 0.0f);
    // Must be scripted before frame 128, when 128/64 = 2 s have passed and the blink takes its
    // draw.
    testing_support::ScriptRandom({0.5f});  // the next wait, drawn as this blink starts: 3.5 s
    Frames(1);
    EXPECT_NEAR(rig->blinkWait(), 3.5f, 1e-5f);
    // 100 units per 0.1 s: 15.625 a frame, shut (100) on the 7th frame.
    for (int i = 1; i <= 6; ++i) {
        // The lids already move in the frame the blink starts, while the new wait above is still
        // whole. Each unit of weight turns a lid 0.3 degrees about X, on top of its rest.
        EXPECT_NEAR(rig->blinkWeight(), 15.625f * i, 1e-3f);
        EXPECT_TRUE(SameRotation(lidL->localRotation(), E(0, 0, 3) * E(15.625f * i * 0.3f)));
        EXPECT_TRUE(SameRotation(lidR->localRotation(), E(0, 0, -3) * E(15.625f * i * 0.3f)));
        Frames(1);
    }
    // Seven steps would make 109.375, so the weight is capped at 100.
    EXPECT_EQ(rig->blinkWeight(), 100.0f);
    EXPECT_TRUE(SameRotation(lidL->localRotation(), E(0, 0, 3) * E(30)));
    // Reopening: a factor of 10 x delta each frame, never snapped.
    float w = 100;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        w += (0 - w) * (10 * kDt);
        ASSERT_NEAR(rig->blinkWeight(), w, 1e-3f);
    }
    // Each frame keeps 0.84375 of the weight, so 40 frames leave about 0.11.
    EXPECT_GT(rig->blinkWeight(), 0.0f);
    EXPECT_LT(rig->blinkWeight(), 0.2f);
}

TEST_F(BoneJaliTest, OneLidOrOneEyeAloneMovesNothing) {
    BoneJaliController* rig = MakeRig(0.0f, 0.0f, false);
    Quaternion lidRest = lidL->localRotation(), eyeRest = eyeL->localRotation();
    // Lets the controller take its two zero draws before the script is replaced.
    Frames(1);
    // The dart at 0.5 s uses three draws (pitch, yaw, next wait) and the blink at 2 s uses one.
    testing_support::ScriptRandom({1.0f, 1.0f, 1.0f, 1.0f});
    Seconds(2.05);
    EXPECT_GT(rig->blinkWeight(), 0.0f) << "the timing runs with the left lid alone";
    EXPECT_EQ(lidL->localRotation(), lidRest);
    EXPECT_EQ(eyeL->localRotation(), eyeRest);
    // The dart still picks an offset, here 10 degrees on both axes, though no eye is turned by it.
    EXPECT_FALSE(SameRotation(rig->eyeOffset(), Quaternion(1, 0, 0, 0)));
}

TEST_F(BoneJaliTest, EyesDartToScriptedOffsetsAndEaseTowardThem) {
    BoneJaliController* rig = MakeRig(1.0f, 0.0f);  // first dart after 0.5 s
    Frames(1);
    Quaternion left = eyeL->localRotation(), right = eyeR->localRotation();
    EXPECT_TRUE(SameRotation(left, E(0, 2)));
    Frames(30);
    // 32/64 s: pitch = -10 + 20 x 0.75 = 5, yaw = -10 + 20 x 0.25 = -5, next wait 2.5 s.
    testing_support::ScriptRandom({0.75f, 0.25f, 1.0f});
    Frames(1);
    EXPECT_TRUE(SameRotation(rig->eyeOffset(), E(5, -5)));
    EXPECT_NEAR(rig->dartWait(), 2.5f, 1e-5f);
    // Easing starts in the frame of the draw and covers 20/64 = 0.3125 of the remaining turn.
    left = Slerp(left, E(0, 2) * E(5, -5), 20 * kDt);
    right = Slerp(right, E(0, -2) * E(5, -5), 20 * kDt);
    EXPECT_TRUE(SameRotation(eyeL->localRotation(), left));
    EXPECT_TRUE(SameRotation(eyeR->localRotation(), right));
    // The next dart is 2.5 s away, so the target holds still while the eyes settle.
    Seconds(1.0);
    EXPECT_TRUE(SameRotation(eyeL->localRotation(), E(0, 2) * E(5, -5), 1e-4f));
}

TEST_F(BoneJaliTest, HeadSwaysWithNoiseAndNodsWithTheVoice) {
    BoneJaliController* rig = MakeRig();
    source->clip = BurstClip(1.0f, 400, 0);
    source->Play();
    for (int frame = 1; frame <= 300; ++frame) {
        Frames(1);
        // Samples eight frames, 37 to 296, at different phases of the sine.
        if (frame % 37 != 0) continue;
        const float t = Time::time();
        // With the jaw at full weight the nod peaks at 3 degrees, inside the limit of 5, so the
        // cap needs its own check below.
        const float nod = std::clamp(3.0f * (rig->jawWeight() / 100.0f) * std::sin(4.0f * t), -5.0f, 5.0f);
        const Quaternion expected =
            E(0, 10) * E(PerlinNoise(0.5f * t, 0) - 0.5f + nod, PerlinNoise(0, 0.5f * t) - 0.5f);
        ASSERT_TRUE(SameRotation(head->localRotation(), expected)) << "frame " << frame;
    }
    // A tight cap on the nod holds it.
    rig->dialogueMotionStrength = 100.0f;
    // At strength 100 the sine is cut off at the cap unless it is within about 0.01 of zero, which
    // leaves only its sign.
    rig->maxDialoguePitch = 1.0f;
    Frames(1);
    const float t = Time::time();
    const float nod = std::sin(4.0f * t) > 0 ? 1.0f : -1.0f;
    EXPECT_TRUE(SameRotation(head->localRotation(), E(0, 10) * E(PerlinNoise(0.5f * t, 0) - 0.5f + nod,
                                                                 PerlinNoise(0, 0.5f * t) - 0.5f)));
}

TEST_F(BoneJaliTest, SpacePlaysTheClipFromTheStartAndThePausedClockFreezesTheRig) {
    BoneJaliController* rig = MakeRig();
    PressKey(KeyCode::Space);
    Frames(2);
    EXPECT_FALSE(source->isPlaying()) << "no clip assigned: Space does nothing";

    rig->audioClip = BurstClip(AmplitudeFor(0.5f), 200, 0);
    PressKey(KeyCode::Space);
    Frames(2);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, rig->audioClip);
    Seconds(1.0);
    // One second into a clip of 3.125 s, so a restart shows as a smaller playback time.
    const float before = source->time();
    PressKey(KeyCode::Space);
    Frames(1);
    EXPECT_LT(source->time(), before) << "pressed while playing: restarts";

    const float jawW = rig->jawWeight(), blink = rig->blinkWait();
    const Quaternion headRot = head->localRotation();
    world().SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(rig->jawWeight(), jawW);
    EXPECT_EQ(rig->blinkWait(), blink);
    // The tighter tolerance, about 0.16 degrees, is there because sway and nod follow game time
    // and must not move at all.
    EXPECT_TRUE(SameRotation(head->localRotation(), headRot, 1e-6f));
}

}  // namespace
