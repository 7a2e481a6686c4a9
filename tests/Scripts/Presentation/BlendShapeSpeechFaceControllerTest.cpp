// Speech-driven face blend shapes on the fixed clock: the mouth against silence, a sine burst, a
// quiet voice and the project's recorded speech; expressions; automatic emotion and blinks with
// scripted draws; missing shapes; the paused clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "FaceVoiceClips.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Random/Random.h"
#include "Platform/Rendering/Mesh.h"
#include "Scripts/Presentation/BlendShapeSpeechFaceController.h"
#include "Support/RandomHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace face_tests;
using Emotion = BlendShapeSpeechFaceController::EmotionPreset;

namespace {

constexpr float kDt = 1.0f / 64.0f;
enum Shape { CloseEyes, CloseMouth, OpenMouth, Smile, SadBrows, EvilBrows };

class BlendShapeFaceTest : public testing_support::TestWorld {
protected:
    // A face with the six shapes (in another order than the names are looked up) on a child mesh,
    // and its voice. `setup` runs before the component wakes.
    BlendShapeSpeechFaceController* MakeFace(
        const std::function<void(BlendShapeSpeechFaceController&)>& setup = {},
        std::vector<std::string> shapes = {"Smile", "Open_Mouth", "Close_Eyes", "Evil_Brows", "Close_Mouth",
                                           "Sad_Brows"}) {
        world().BeginBuild();
        SceneObject* o = world().CreateObject("Talker");
        source = o->AddComponent<AudioSource>();
        source->playOnAwake = false;
        SceneObject* head = world().CreateObject("Head", o->transform());
        mesh = head->AddComponent<SkinnedMeshRenderer>();
        mesh->sharedMesh = Mesh::Create("TestFace", std::move(shapes));
        auto* c = o->AddComponent<BlendShapeSpeechFaceController>();
        c->audioSource = source;
        if (setup) setup(*c);
        world().EndBuild({o});
        return c;
    }
    float W(Shape s) const {
        static const char* names[] = {"Close_Eyes", "Close_Mouth", "Open_Mouth",
                                      "Smile",      "Sad_Brows",   "Evil_Brows"};
        return mesh->GetBlendShapeWeight(mesh->sharedMesh->GetBlendShapeIndex(names[s]));
    }
    void Speak(std::shared_ptr<AudioClip> clip) {
        source->clip = std::move(clip);
        source->Play();
    }
    static void Calm(BlendShapeSpeechFaceController& c) {
        c.autoEmotionWhileSpeaking = false;
        c.enableBlinking = false;
    }

    AudioSource* source = nullptr;
    SkinnedMeshRenderer* mesh = nullptr;
};

TEST_F(BlendShapeFaceTest, MouthFollowsASineBurstThenClosesAfterTheDecayDelay) {
    BlendShapeSpeechFaceController* face = MakeFace(Calm);
    const float v = 0.4f;
    Speak(BurstClip(AmplitudeFor(v), 20, 60));
    float open = 0, silence = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        Frames(1);
        // The model: loud blocks aim at 85 x v; silence holds that aim (x 0) and then lets go.
        const float vol = frame <= 20 ? v : 0.0f;
        float target = 0;
        if (vol >= 0.05f) {
            silence = 0;
            target = 85.0f * vol;
        } else {
            silence += kDt;
            target = silence < 0.15f ? 85.0f * vol : 0.0f;
        }
        open = Smooth(open, target, kDt, target > 0.001f ? 0.15f : 0.05f);
        ASSERT_NEAR(face->currentOpen(), open, 2e-3f) << "frame " << frame;
        ASSERT_NEAR(W(OpenMouth), open, 2e-3f) << "frame " << frame;
        ASSERT_NEAR(W(CloseMouth), std::clamp(1.0f - open / 100.0f * 0.9f, 0.0f, 1.0f) * 100.0f, 2e-3f);
        EXPECT_EQ(W(Smile) + W(SadBrows) + W(EvilBrows) + W(CloseEyes), 0.0f);
    }
    EXPECT_GT(open, 0.0f);
    EXPECT_NEAR(W(CloseMouth), 100.0f, 1e-3f) << "closed again well after the burst";

    Speak(BurstClip(AmplitudeFor(0.99f), 200, 0));
    Seconds(2.0);
    EXPECT_NEAR(W(OpenMouth), 84.15f, 0.01f);
    EXPECT_NEAR(W(CloseMouth), (1.0f - 0.8415f * 0.9f) * 100.0f, 0.01f);
}

TEST_F(BlendShapeFaceTest, AQuietVoiceKeepsTheMouthMovingForTheDecayDelay) {
    BlendShapeSpeechFaceController* face = MakeFace(Calm);
    Speak(BurstClip(AmplitudeFor(0.04f), 40, 0));
    Frames(9);  // 9/64 s of quiet voice: still under the 0.15 s delay
    EXPECT_NEAR(face->targetOpen(), 85.0f * 0.04f, 1e-3f);
    Frames(1);  // 10/64 s reaches it
    EXPECT_EQ(face->targetOpen(), 0.0f);
}

TEST_F(BlendShapeFaceTest, WithoutAVoiceTheFaceRelaxes) {
    BlendShapeSpeechFaceController* face = MakeFace([](BlendShapeSpeechFaceController& c) {
        c.enableBlinking = false;
        c.emotion = Emotion::Evil;
    });
    face->audioSource = nullptr;
    Frames(1);
    EXPECT_EQ(face->emotion, Emotion::Neutral) << "silence resets the emotion while it is automatic";
    Seconds(1.0);
    EXPECT_EQ(W(OpenMouth), 0.0f);
    EXPECT_EQ(W(CloseMouth), 100.0f);
    EXPECT_EQ(W(EvilBrows), 0.0f);
}

TEST_F(BlendShapeFaceTest, ExpressionsRestAndGrowWithTheMouth) {
    struct Case {
        Emotion emotion;
        Shape shape;
        float rest, full;
    } cases[] = {{Emotion::Happy, Smile, 35, 55},
                 {Emotion::Sad, SadBrows, 45, 57},
                 {Emotion::Evil, EvilBrows, 45, 57}};
    for (const Case& k : cases) {
        BlendShapeSpeechFaceController* face = MakeFace(Calm);
        face->SetEmotion(k.emotion);
        Seconds(2.0);
        EXPECT_NEAR(W(k.shape), k.rest, 1e-3f) << static_cast<int>(k.emotion);
        face->maxOpenMouth = 100.0f;  // full loudness then opens fully
        Speak(BurstClip(1.0f, 200, 0));
        Seconds(2.0);
        EXPECT_NEAR(W(k.shape), k.full, 1e-2f) << static_cast<int>(k.emotion);
        // The expression eases in at the blend speed: one frame covers 8/64 of the way.
        face->SetEmotion(Emotion::Neutral);
        Frames(1);
        EXPECT_NEAR(W(k.shape), k.full * (1.0f - 8.0f / 64.0f), 1e-2f);
        world().DestroyImmediate(face->sceneObject());
    }
    // Below 1 the mouth scale counts as 1 for the expression bonus.
    BlendShapeSpeechFaceController* face = MakeFace(Calm);
    face->maxOpenMouth = 0.5f;
    face->SetEmotion(Emotion::Happy);
    Speak(BurstClip(1.0f, 200, 0));
    Seconds(2.0);
    EXPECT_NEAR(W(Smile), 35.0f + 20.0f * 0.5f, 1e-2f);
}

TEST_F(BlendShapeFaceTest, AutomaticEmotionChoosesAtOnceThenEveryInterval) {
    // Loudness 0.4, spread +-0.35: a scripted spread s gives e = 0.4 - 0.35 + 0.7 s.
    struct Case {
        std::vector<float> draws;
        Emotion expected;
        size_t used;
    } cases[] = {
        {{0.0f}, Emotion::Sad, 1},            // e = 0.05
        {{0.5f, 0.2f}, Emotion::Neutral, 2},  // e = 0.4, second draw below 0.25
        {{0.5f, 0.3f}, Emotion::Happy, 2},    // e = 0.4
        {{1.0f, 0.39f}, Emotion::Evil, 2},    // e = 0.75, below 0.40 with the default bias
        {{1.0f, 0.41f}, Emotion::Happy, 2},
    };
    for (const Case& k : cases) {
        BlendShapeSpeechFaceController* face =
            MakeFace([](BlendShapeSpeechFaceController& c) { c.enableBlinking = false; });
        Speak(BurstClip(AmplitudeFor(0.4f), 400, 0));
        testing_support::ScriptRandom(k.draws);
        Frames(1);
        EXPECT_EQ(face->emotion, k.expected) << k.draws[0];
        EXPECT_EQ(Random::ScriptRemaining(), 0u);
        // The next choice comes 1.2 s of speech later: 77 frames of 1/64 s.
        testing_support::ScriptRandom({0.0f, 0.0f});
        Frames(76);
        EXPECT_EQ(Random::ScriptRemaining(), 2u);
        Frames(1);
        EXPECT_EQ(face->emotion, Emotion::Sad);
        EXPECT_EQ(Random::ScriptRemaining(), 1u);
        testing_support::ScriptRandom({});
        world().DestroyImmediate(face->sceneObject());
    }
    // The bias is bounded to 0..1: thresholds 0.25 and 0.85.
    for (auto [bias, draw, expected] :
         {std::tuple{-1.0f, 0.26f, Emotion::Happy}, std::tuple{5.0f, 0.84f, Emotion::Evil}}) {
        BlendShapeSpeechFaceController* face = MakeFace([b = bias](BlendShapeSpeechFaceController& c) {
            c.enableBlinking = false;
            c.evilBias = b;
        });
        Speak(BurstClip(AmplitudeFor(0.4f), 40, 0));
        testing_support::ScriptRandom({1.0f, draw});
        Frames(1);
        EXPECT_EQ(face->emotion, expected) << bias;
        world().DestroyImmediate(face->sceneObject());
    }
}

TEST_F(BlendShapeFaceTest, BlinksCloseSnapShutReopenAndRearm) {
    testing_support::ScriptRandom({0.0f});  // first wait: 2 s
    BlendShapeSpeechFaceController* face =
        MakeFace([](BlendShapeSpeechFaceController& c) { c.autoEmotionWhileSpeaking = false; });
    EXPECT_EQ(face->blinkTimer(), 2.0f);
    Frames(127);
    EXPECT_EQ(W(CloseEyes), 0.0f);
    // Closing with a time constant of 0.08 s until 99, then shut; reopening with 0.12 s until 1.
    float w = 0;
    bool closing = true;
    int frames = 0;
    testing_support::ScriptRandom({1.0f});  // the next wait: 5 s
    while (frames < 200) {
        Frames(1);
        ++frames;
        if (closing) {
            w += (100 - w) * (kDt / 0.08f);
            if (w >= 99) w = 100, closing = false;
        } else {
            w += (0 - w) * (kDt / 0.12f);
            if (w <= 1) w = 0;
        }
        ASSERT_NEAR(W(CloseEyes), w, 1e-3f) << "frame " << frames;
        if (w == 0) break;
    }
    EXPECT_LT(frames, 64) << "a blink lasts under a second";
    EXPECT_NEAR(face->blinkTimer(), 5.0f, 1e-6f) << "re-armed with the scripted draw when the eyes opened";

    // Switched off: written as 0 every frame; switched on again: resumes from the stored timer.
    face->enableBlinking = false;
    Seconds(6.0);
    EXPECT_EQ(W(CloseEyes), 0.0f);
    EXPECT_NEAR(face->blinkTimer(), 5.0f, 1e-6f);
    face->enableBlinking = true;
    Frames(1);
    EXPECT_NEAR(face->blinkTimer(), 5.0f - kDt, 1e-5f);
}

TEST_F(BlendShapeFaceTest, RecordedSpeechMovesTheMouthAndTheShapesFollowTheirFormulas) {
    std::shared_ptr<AudioClip> voice = AudioClip::Load("VillagerGreeting");
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->channels(), 1);
    BlendShapeSpeechFaceController* face = MakeFace([](BlendShapeSpeechFaceController& c) {
        c.enableBlinking = false;
        c.bsEvilBrows = "  ";  // a blank name is never looked up
    });
    Speak(voice);
    float widest = 0;
    int frames = 0;
    while (source->isPlaying() && frames < 64 * 10) {
        Frames(1);
        ++frames;
        widest = std::max(widest, W(OpenMouth));
        ASSERT_NEAR(W(OpenMouth), face->currentOpen(), 1e-4f);
        ASSERT_NEAR(W(CloseMouth), std::clamp(1 - face->currentOpen() / 100 * 0.9f, 0.0f, 1.0f) * 100, 1e-3f);
        ASSERT_NEAR(W(Smile), face->currentSmile(), 1e-4f);
        ASSERT_NEAR(W(SadBrows), face->currentSad(), 1e-4f);
    }
    EXPECT_NEAR(frames / 64.0f, voice->length(), 0.05f);
    EXPECT_GT(widest, 30.0f) << "speech opens the mouth";
    EXPECT_EQ(W(EvilBrows), 0.0f);
    Seconds(1.0);
    EXPECT_NEAR(W(CloseMouth), 100.0f, 1e-3f);
    EXPECT_EQ(face->emotion, Emotion::Neutral);
}

TEST_F(BlendShapeFaceTest, MissingShapesArePassedOverAndThePausedClockFreezesTheFace) {
    BlendShapeSpeechFaceController* face =
        MakeFace(Calm, {"Open_Mouth", "Close_Mouth", "Smile", "Sad_Brows", "Close_Eyes"});
    face->SetEmotion(Emotion::Evil);
    Speak(BurstClip(AmplitudeFor(0.5f), 400, 0));
    Frames(10);
    EXPECT_GT(W(OpenMouth), 0.0f);
    EXPECT_EQ(mesh->GetBlendShapeWeight(5), 0.0f);
    const float open = face->currentOpen(), evil = face->currentEvil();
    EXPECT_GT(evil, 0.0f) << "the value runs on even though the mesh cannot show it";

    world().SetTimeScale(0);
    Frames(20);
    EXPECT_EQ(face->currentOpen(), open);
    EXPECT_EQ(face->currentEvil(), evil);
    // A time constant at or under 0.0001 s still jumps to its target.
    face->openSmoothness = 0.0001f;
    Frames(1);
    EXPECT_NEAR(face->currentOpen(), 85.0f * 0.5f, 1e-3f);

    // Without a renderer nothing is written and nothing fails.
    world().SetTimeScale(1);
    world().DestroyImmediate(mesh);
    Frames(3);
}

}  // namespace
