// Audio sources on the frame clock: play position, output samples, looping, the listener pause,
// one-shots and the enable rules; mixers' exposed parameters.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioMixer.h"
#include "Platform/Audio/AudioService.h"
#include "Platform/Audio/AudioSource.h"
#include "Support/MediaHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// 6400 Hz: one frame of the test clock (1/64 s) plays exactly 100 samples.
constexpr int kRate = 6400;

// Each sample identifies its clip frame: frame i holds (i + 1) / 1000, so frame 99 is 0.1. The + 1
// keeps frame 0 from looking like silence. Channel 1 has the sign flipped, which exposes swapped
// channels.
std::shared_ptr<AudioClip> Ramp(int frames, float scale = 1.0f, int channels = 1) {
    std::vector<std::vector<float>> data(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            data[c].push_back(scale * (c == 0 ? 1.0f : -1.0f) * (i + 1) / 1000.0f);
    return AudioClip::Create("Ramp", kRate, std::move(data));
}

// The buffer starts at -9, a value no test expects, so a slot that GetOutputData leaves unwritten
// fails the comparison instead of passing as silence.
std::vector<float> Output(const AudioSource* s, int count, int channel = 0) {
    std::vector<float> out(static_cast<size_t>(count), -9.0f);
    s->GetOutputData(out.data(), count, channel);
    return out;
}

// The ramp's values for clip frames [from, to), with `volume` applied.
std::vector<float> RampValues(int from, int to, float volume = 1.0f) {
    // Repeats the formula of Ramp's channel 0, so the two must change together. RampValues(98,
    // 100) gives 0.099 and 0.1.
    std::vector<float> v;
    for (int i = from; i < to; ++i) v.push_back(volume * (i + 1) / 1000.0f);
    return v;
}

void ExpectSamples(const std::vector<float>& got, const std::vector<float>& want) {
    // Stops before the loop can index past the shorter vector. It leaves this helper only; the
    // calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "slot " << i;
}

std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class AudioSourceTest : public testing_support::TestWorld {
protected:
    // The clip is set after Spawn has returned, so tests call Play themselves. The play-on-awake
    // test builds its object differently, to have the clip in place before the source is enabled.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool loop = false) {
        auto* s = Spawn<AudioSource>("Speaker")->GetComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
};

// Output data is a window that ends at the play position and reaches back by the requested count,
// with silence where it extends before the start.
TEST_F(AudioSourceTest, OutputFollowsThePlayPositionAndVolume) {
    AudioSource* s = MakeSource(Ramp(1000));
    s->volume = 0.5f;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    ExpectSamples(Output(s, 4), std::vector<float>(4, 0.0f));  // nothing played yet

    Frames(1);
    EXPECT_EQ(s->timeSamples(), 100);
    EXPECT_FLOAT_EQ(s->time(), 100.0f / kRate);
    // The 150 most recent samples: 50 before the start, then frames 0..99.
    ExpectSamples(Output(s, 150), Concat(std::vector<float>(50, 0.0f), RampValues(0, 100, 0.5f)));

    Frames(2);
    EXPECT_EQ(s->timeSamples(), 300);
    ExpectSamples(Output(s, 150), RampValues(150, 300, 0.5f));
    s->volume = 2.0f;  // clamped to 1 where it is used
    // No frame passes between the volume change and this read, so volume is applied when the
    // samples are read, not when they were played.
    ExpectSamples(Output(s, 3), RampValues(297, 300));
}

TEST_F(AudioSourceTest, ChannelsAndBadArguments) {
    AudioSource* stereo = MakeSource(Ramp(500, 1.0f, 2));
    stereo->Play();
    Frames(1);
    ExpectSamples(Output(stereo, 2, 0), RampValues(98, 100));
    ExpectSamples(Output(stereo, 2, 1), {-99 / 1000.0f, -100 / 1000.0f});
    // A channel the clip does not have is filled with zeros; the -9 of the buffer must be gone.
    ExpectSamples(Output(stereo, 2, 2), {0.0f, 0.0f});

    AudioSource* mono = MakeSource(Ramp(500));
    mono->Play();
    Frames(1);
    ExpectSamples(Output(mono, 1, 1), RampValues(99, 100));  // mono feeds both channels
    // These calls have nothing to compare: a null buffer with a non-zero count and an empty span
    // must simply return.
    mono->GetOutputData(nullptr, 10, 0);
    mono->GetOutputData(std::span<float>(), 0);
}

// Both clips last 250 samples, or two and a half frames. After three frames the plain source has
// ended and is back at 0, while the looping one stands at 300 - 250 = 50.
TEST_F(AudioSourceTest, NonLoopingClipStopsAtItsEndAndLoopingClipWraps) {
    AudioSource* once = MakeSource(Ramp(250));
    AudioSource* looped = MakeSource(Ramp(250), true);
    once->Play();
    looped->Play();
    Frames(2);
    EXPECT_TRUE(once->isPlaying());
    Frames(1);  // 300 samples: past the end
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->timeSamples(), 0);
    // The end of the clip was played during this very frame, yet a stopped source gives silence
    // and not its last samples.
    ExpectSamples(Output(once, 3), {0.0f, 0.0f, 0.0f});

    EXPECT_TRUE(looped->isPlaying());
    EXPECT_EQ(looped->timeSamples(), 50);
    // Frames 200..299 of play: the clip's end, then its start again.
    ExpectSamples(Output(looped, 100), Concat(RampValues(200, 250), RampValues(0, 50)));

    looped->loop = false;  // ends at the end of the current pass (500 samples)
    Frames(1);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_EQ(looped->timeSamples(), 150);
    // This frame brings the total to exactly 500, so reaching the end is enough to stop; it need
    // not be passed.
    Frames(1);
    EXPECT_FALSE(looped->isPlaying());
}

TEST_F(AudioSourceTest, PlaysOnUnscaledTimeAndHoldsUnderTheListenerPauseUnlessIgnored) {
    AudioSource* normal = MakeSource(Ramp(5000));
    AudioSource* ui = MakeSource(Ramp(5000));
    ui->ignoreListenerPause = true;
    normal->Play();
    ui->Play();
    // Scaled time stands still from here on, yet the next frame still advances the source by 100
    // samples.
    world().SetTimeScale(0.0f);
    Frames(1);
    EXPECT_EQ(normal->timeSamples(), 100);

    // The pause is static and affects every source that does not ignore it, so it is switched off
    // again below.
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    Frames(2);
    EXPECT_EQ(normal->timeSamples(), 100);
    // Held by the listener, a source still counts as playing, whereas its own Pause makes
    // isPlaying false. Its output is silent while the position stays put.
    EXPECT_TRUE(normal->isPlaying());
    ExpectSamples(Output(normal, 2), {0.0f, 0.0f});
    EXPECT_EQ(ui->timeSamples(), 300);
    ExpectSamples(Output(ui, 2), RampValues(298, 300));

    AudioListener::SetPause(false);
    Frames(1);
    EXPECT_EQ(normal->timeSamples(), 200);
    ExpectSamples(Output(normal, 2), RampValues(198, 200));
}

// Pause keeps the position for UnPause to continue from, here 200 then 300. Play goes back to 0
// even on a source that is already playing, and Stop resets the position too.
TEST_F(AudioSourceTest, PauseHoldsAndPlayRestartsFromTheBeginning) {
    AudioSource* s = MakeSource(Ramp(5000));
    s->Play();
    Frames(2);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(2);
    EXPECT_EQ(s->timeSamples(), 200);
    s->UnPause();
    Frames(1);
    EXPECT_EQ(s->timeSamples(), 300);
    s->Play();
    EXPECT_EQ(s->timeSamples(), 0);
    Frames(1);
    EXPECT_EQ(s->timeSamples(), 100);
    // Seconds times the clip rate: 0.5 * 6400 = 3200.
    s->SetTime(0.5f);
    EXPECT_EQ(s->timeSamples(), 3200);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
}

TEST_F(AudioSourceTest, OneShotsMixOverTheClipWithoutTouchingIt) {
    auto music = Ramp(5000);
    AudioSource* s = MakeSource(music);
    s->Play();
    Frames(1);
    // 150 samples last one and a half frames: still sounding after the first frame, over after the
    // second. The constant 1.0 makes its share of the mix equal to its volume scale.
    auto shot = AudioClip::Create("Shot", kRate, {std::vector<float>(150, 1.0f)});
    s->PlayOneShot(shot, 0.5f);
    EXPECT_EQ(s->clip, music);
    Frames(1);
    EXPECT_EQ(s->timeSamples(), 200);
    // Last 2 samples: clip frames 198, 199 plus 0.5 from the one-shot.
    ExpectSamples(Output(s, 2), {0.199f + 0.5f, 0.2f + 0.5f});
    Frames(1);  // the one-shot (150 samples) is over
    ExpectSamples(Output(s, 2), RampValues(298, 300));

    s->Stop();
    s->PlayOneShot(shot, 1.0f);  // alone, it still counts as playing
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    ExpectSamples(Output(s, 1), {1.0f});
    Frames(1);
    EXPECT_FALSE(s->isPlaying());

    // Starts five more than the limit. Each adds 1.0, so the sum equals the number that sound
    // together, and the surplus adds nothing.
    for (int i = 0; i < AudioSource::kMaxOneShots + 5; ++i) s->PlayOneShot(shot, 1.0f);
    Frames(1);
    ExpectSamples(Output(s, 1), {static_cast<float>(AudioSource::kMaxOneShots)});
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsEnablingAndDisabledSourcesDoNotPlay) {
    // The clip has to be assigned before EndBuild, because that is when the source is enabled and
    // looks for something to play.
    world().BeginBuild();
    SceneObject* o = world().CreateObject("Music");
    auto* s = o->AddComponent<AudioSource>();
    s->clip = Ramp(5000);
    world().EndBuild({o});
    EXPECT_TRUE(s->isPlaying());  // played when it became enabled

    Frames(1);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "cannot play on a disabled audio source"));
    // Enabling starts the clip from 0 again; it does not resume at the 100 samples reached before
    // disabling.
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);

    // Deactivating the object stops the source just as disabling the component does, and one-shots
    // are refused in that state as well.
    o->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(s->clip, 1.0f);
    EXPECT_FALSE(s->isPlaying());

    // The flag is read at each enabling, not just the first, so clearing it now keeps the source
    // silent.
    s->playOnAwake = false;
    o->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

// Playing sources are tracked by the service. One leaves because its object is destroyed, the
// other because its 50 samples end within the first frame.
TEST_F(AudioSourceTest, TheClockLetsGoOfDestroyedAndSilentSources) {
    AudioSource* gone = MakeSource(Ramp(5000));
    AudioSource* shortOne = MakeSource(Ramp(50));
    gone->Play();
    shortOne->Play();
    auto& service = world().Service<AudioService>();
    EXPECT_EQ(service.trackedCount(), 2u);
    world().Destroy(gone->sceneObject());
    Frames(2);
    EXPECT_EQ(service.trackedCount(), 0u);
    shortOne->Play();
    shortOne->Play();  // restarting does not track it twice
    EXPECT_EQ(service.trackedCount(), 1u);
}

TEST_F(AudioSourceTest, MixersSetAndReadOnlyExposedParameters) {
    auto mixer = AudioMixer::Create("TestMixer", {{"MusicVolume", 0.0f}, {"SfxVolume", -10.0f}});
    EXPECT_EQ(AudioMixer::Find("TestMixer"), mixer);
    float v = 123.0f;
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -80.0f));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", v));
    EXPECT_FLOAT_EQ(v, -80.0f);
    EXPECT_TRUE(mixer->GetFloat("SfxVolume", v));
    EXPECT_FLOAT_EQ(v, -10.0f);
    // A fresh marker value, so that the failed GetFloat can be seen to leave its output untouched.
    v = 123.0f;
    EXPECT_FALSE(mixer->SetFloat("Master", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("Master", v));
    EXPECT_FLOAT_EQ(v, 123.0f);
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    // Drops the -80 set above and returns to the value given at creation, 0.
    EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", v));
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(AudioSourceTest, MixersComeFromTheAssetsFolder) {
    testing_support::TempAssetsFolder assets;
    assets.Write("Audio/Main.mixer.json",
                 std::string(R"({"exposedParameters": {"MusicVolume": -3, "SfxVolume": 0.5}})"));
    assets.Write("Audio/Bad.mixer.json", std::string(R"({"exposedParameters": {"MusicVolume": "loud"}})"));
    auto main = AudioMixer::Find("Main");
    ASSERT_TRUE(main);
    float v = 0;
    EXPECT_TRUE(main->GetFloat("MusicVolume", v));
    EXPECT_FLOAT_EQ(v, -3.0f);
    // Changes the value before the second lookup: getting the same mixer back means the file's -3
    // does not overwrite it.
    main->SetFloat("MusicVolume", -20.0f);
    EXPECT_EQ(AudioMixer::Find("Main"), main);  // one mixer per name: values stay
    EXPECT_FALSE(AudioMixer::Find("Bad"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "is damaged"));
    EXPECT_FALSE(AudioMixer::Find("Nope"));
    EXPECT_FALSE(AudioMixer::Find("../Audio/Main"));
}

}  // namespace
