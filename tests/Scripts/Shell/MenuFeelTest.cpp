// Menu button feel on real time and the music that plays on across scene loads.
#include <gtest/gtest.h>

#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Transform.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "Scripts/Shell/MenuTextButtonFX.h"
#include "Scripts/Shell/PersistentMusicPlayer.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// The menu scene below sets no colours, so these four must match the component's own defaults. A
// change to those defaults has to be repeated here.
const Color kNormal{1, 1, 1, 1};
const Color kHover{1, 0.92f, 0.7f, 1};
const Color kPressed{0.9f, 0.8f, 0.55f, 1};
const Color kDisabled{0.55f, 0.55f, 0.55f, 1};

// Drives one button's effects by direct event calls and by real clicks, with game time stopped
// throughout. Sounds are counted by their summed output, which works because each clip is constant
// and longer than a test.
class MenuButtonFXTest : public testing_support::TestWorld {
protected:
    MenuButtonFXTest() {
        // Ten seconds of full-scale samples each: the output sums every sound that has played.
        AudioClip::Register(AudioClip::Create("Test.Hover", 8000, {std::vector<float>(80000, 1.0f)}));
        // At 8000 samples a second, 80000 samples last 10 s. Clips are registered before the scene
        // loads because its fields refer to them by name.
        AudioClip::Register(AudioClip::Create("Test.Click", 8000, {std::vector<float>(80000, 1.0f)}));
        // Quit carries no effects component. It is there to take the pointer and the selection
        // away from Play.
        SceneJson("Menu", R"({"objects": [{"name": "Menu", "children": [
            {"name": "Play", "components": [{"type": "Button"}, {"type": "Text", "fields": {"text": "Play"}},
              {"type": "MenuTextButtonFX", "fields": {"hoverSfx": "Test.Hover", "clickSfx": "Test.Click"}}]},
            {"name": "Quit", "components": [{"type": "Button"}, {"type": "Text"}]}]}]})");
        EXPECT_TRUE(testing_support::LoadFirstScene("Menu"));
        button = world().FindByPath("Menu/Play");
        fx = button->GetComponent<MenuTextButtonFX>();
        // Any easing seen from here on must run on real time.
        Time::SetTimeScale(0.0f);
        Frames(1);
    }
    Color Label() const { return button->GetComponent<Text>()->color; }
    // Only x is read, which is enough while the scale is uniform.
    float Scale() const { return button->transform()->localScale().x; }
    // Everything played so far, 0.6 per hover sound and 0.9 per click sound.
    float Played() {
        // A frame has to run before the output can be read, so each call also moves the easing on
        // by 1/64 s. One hover and one click still sounding together give 0.6 + 0.9 = 1.5.
        Frames(1);
        float s = 0;
        button->GetComponent<AudioSource>()->GetOutputData(&s, 1, 0);
        return s;
    }
    // The tolerance absorbs rounding in eased colours.
    static void ExpectColor(const Color& got, const Color& want) {
        EXPECT_NEAR(got.r, want.r, 1e-5f);
        EXPECT_NEAR(got.g, want.g, 1e-5f);
        EXPECT_NEAR(got.b, want.b, 1e-5f);
        EXPECT_NEAR(got.a, want.a, 1e-5f);
    }

    SceneObject* button = nullptr;
    MenuTextButtonFX* fx = nullptr;
    PointerEventData pointer;
    BaseEventData selection;
};

TEST_F(MenuButtonFXTest, EventsSnapColourScaleAndSoundAtTimeScaleZero) {
    ExpectColor(Label(), kNormal);
    // Each row starts from the state the previous one left, so the order matters. The total goes
    // to 0.6 on the first enter, stays there on the second, and rises to 1.5 on the first press
    // and 2.4 on the next. Releasing makes no sound and returns to the hover look, because the
    // pointer is still over the button.
    struct Step {
        const char* event;
        Color color;
        float scale;
        float played;  // total output after the step
    } steps[] = {
        {"enter", kHover, 1.04f, 0.6f},   {"enter", kHover, 1.04f, 0.6f},  // once per entry
        {"down", kPressed, 0.98f, 1.5f},  {"up", kHover, 1.04f, 1.5f},
        {"down", kPressed, 0.98f, 2.4f},  {"exit", kNormal, 1.0f, 2.4f},   // leaving clears the press
        {"enter", kHover, 1.04f, 3.0f},   {"exit", kNormal, 1.0f, 3.0f},
        {"select", kHover, 1.04f, 3.6f},  {"select", kHover, 1.04f, 4.2f},  // every select sounds
        {"deselect", kNormal, 1.0f, 4.2f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.event);
        const std::string e = s.event;
        if (e == "enter") fx->OnPointerEnter(pointer);
        if (e == "exit") fx->OnPointerExit(pointer);
        if (e == "down") fx->OnPointerDown(pointer);
        if (e == "up") fx->OnPointerUp(pointer);
        if (e == "select") fx->OnSelect(selection);
        if (e == "deselect") fx->OnDeselect(selection);
        // Colour and scale are checked before Played runs a frame, so the event handler itself
        // must have set them.
        ExpectColor(Label(), s.color);
        EXPECT_NEAR(Scale(), s.scale, 1e-5f);
        EXPECT_NEAR(Played(), s.played, 1e-5f);
        // Smoothing toward the same target changes nothing.
        ExpectColor(Label(), s.color);
    }
    // Through the event system: a click leaves the pointer resting and the button selected.
    ASSERT_TRUE(Click("Menu/Play"));
    Frames(1);
    ExpectColor(Label(), kHover);
    EXPECT_NEAR(Scale(), 1.04f, 1e-5f);
    // Clicking another button moves both the pointer and the selection, so Play loses its two
    // reasons to stay highlighted.
    ASSERT_TRUE(Click("Menu/Quit"));
    Frames(1);
    ExpectColor(Label(), kNormal);
    EXPECT_NEAR(Scale(), 1.0f, 1e-5f);
}

TEST_F(MenuButtonFXTest, ADisabledButtonIgnoresEnterDownSelectButStillClearsAndEasesToGrey) {
    // Puts the button in its pressed look first, so that turning it off leaves a distance to ease
    // across.
    fx->OnPointerEnter(pointer);
    fx->OnPointerDown(pointer);
    button->GetComponent<Button>()->interactable = false;
    // No event: the label eases, a quarter of the way per 1/64 s at the default speed.
    Frames(1);
    const Color c = Label();
    // Red goes from 0.9 toward 0.55 and stands at 0.8125 after one frame; the scale goes from 0.98
    // to 0.985. A quarter per 1/64 s is a rate of 16 per second, which is why a frame of 1/16 s
    // covers the whole way.
    EXPECT_NEAR(c.r, kPressed.r + (kDisabled.r - kPressed.r) * 0.25f, 1e-5f);
    EXPECT_NEAR(Scale(), 0.98f + (1.0f - 0.98f) * 0.25f, 1e-5f);
    // A frame of 1/16 s or longer snaps.
    Frames(1, 1.0 / 16.0);
    ExpectColor(Label(), kDisabled);
    EXPECT_NEAR(Scale(), 1.0f, 1e-6f);
    // Takes the sound of the first enter and press as the baseline, so the check below sees only
    // what the disabled button adds.
    const float before = Played();
    // Up and exit come first and must clear the old press and hover even while disabled. The
    // enter, down and select after them must leave no trace.
    fx->OnPointerUp(pointer);
    fx->OnPointerExit(pointer);
    fx->OnPointerEnter(pointer);
    fx->OnPointerDown(pointer);
    fx->OnSelect(selection);
    EXPECT_NEAR(Played(), before, 1e-5f);
    // Back to interactable: nothing is left hovered, pressed or selected.
    button->GetComponent<Button>()->interactable = true;
    // One long frame snaps to the target, so a leftover hover, press or selection would show as a
    // different colour.
    Frames(1, 1.0 / 16.0);
    ExpectColor(Label(), kNormal);
}

TEST_F(MenuButtonFXTest, WithoutScalingTheScaleIsNeverTouched) {
    fx->scaleOnHover = false;
    // A scale of 2 matches none of the values the effects use, so any write to it would be
    // noticed.
    button->transform()->SetLocalScale({2, 2, 2});
    fx->OnPointerEnter(pointer);
    fx->OnPointerDown(pointer);
    // Runs frames as well as events, so the easing is covered too. The colour must still follow
    // the press.
    Frames(3);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
    ExpectColor(Label(), kPressed);
}

// Sets up a scene with the music player, one with a second copy of it and one with none, to follow
// a single player through all of them.
class MusicTest : public testing_support::TestWorld {
protected:
    MusicTest() {
        // The clip lasts one second, 8000 samples at 8000 a second, so a looping source returns to
        // time 0 after each second.
        AudioClip::Register(AudioClip::Create("Test.Music", 8000, {std::vector<float>(8000, 0.5f)}));
        // The player sits below a root with a sibling, so the tests can see that the whole root
        // survives a scene change. The source does not play on awake, which leaves starting it to
        // the player.
        SceneJson("Boot", R"({"objects": [{"name": "Systems", "children": [
            {"name": "Music", "components": [
              {"type": "AudioSource", "fields": {"clip": "Test.Music", "playOnAwake": false}},
              {"type": "PersistentMusicPlayer"}]},
            {"name": "Sibling"}]}]})");
        // A later scene that carries a copy of the player (already playing, a second clip).
        SceneJson("Menu", R"({"objects": [{"name": "MenuMusic", "components": [
              {"type": "AudioSource", "fields": {"clip": "Test.Music"}},
              {"type": "PersistentMusicPlayer"}]}]})");
        SceneJson("Game", testing_support::SceneWithRoots({"World"}));
    }
    AudioSource* Source() { return world().FindByPath("Systems/Music")->GetComponent<AudioSource>(); }
    void Load(const char* scene) {
        SceneManager::LoadAsync(scene);
        // Waits at most ten frames, and the ASSERT after the loop reports a scene that did not
        // arrive.
        for (int i = 0; i < 10 && SceneManager::ActiveSceneName() != scene; ++i) Frames(1);
        ASSERT_EQ(SceneManager::ActiveSceneName(), scene);
    }
};

TEST_F(MusicTest, FadesInOnRealTimeAndPlaysOnAcrossThreeSceneChanges) {
    // Set before the load, so the fade has no game time to run on from its first frame.
    Time::SetTimeScale(0.0f);
    ASSERT_TRUE(testing_support::LoadFirstScene("Boot"));
    AudioSource* source = Source();
    // The source was set not to play by itself and had no loop setting in the scene, so the player
    // has started it, turned looping on and brought the volume to 0 for the fade.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
    Frames(16);  // 0.25 s of real time
    // Sixteen frames of 1/64 s make 0.25 s and reach half volume, so the default fade takes 0.5 s.
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    Frames(16);
    EXPECT_FLOAT_EQ(source->volume, 1.0f);

    // The menu is entered once from the boot scene and once from a scene without a player, so the
    // extra copy has to be dropped both times.
    for (const char* scene : {"Menu", "Game", "Menu"}) {
        SCOPED_TRACE(scene);
        const float before = source->time();
        Load(scene);
        // Compares pointers: an equal source set up anew would not pass.
        EXPECT_EQ(Source(), source);  // the same source, under the same root
        EXPECT_NE(world().FindByPath("Systems/Sibling"), nullptr);
        EXPECT_EQ(world().FindByPath("MenuMusic"), nullptr);
        EXPECT_EQ(world().FindObjectsByType<PersistentMusicPlayer>().size(), 1u);
        // The dropped copy must take its audio source with it, or two tracks would sound together.
        EXPECT_EQ(world().FindObjectsByType<AudioSource>().size(), 1u);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_GT(source->time() + (source->time() < before ? 1.0f : 0.0f), before);  // no restart
        EXPECT_FLOAT_EQ(source->volume, 1.0f);  // no second fade
    }
}

TEST_F(MusicTest, APlayingSourceIsLeftAsSetAndAZeroFadeStartsAtFullVolume) {
    SceneJson("Loud", R"({"objects": [{"name": "Music", "components": [
          {"type": "AudioSource", "fields": {"clip": "Test.Music", "volume": 0.3}},
          {"type": "PersistentMusicPlayer"}]}]})");
    ASSERT_TRUE(testing_support::LoadFirstScene("Loud"));
    AudioSource* loud = world().FindByPath("Music")->GetComponent<AudioSource>();
    // Forty frames are 0.625 s, longer than the default fade of 0.5 s, so a fade that had wrongly
    // begun would have reached full volume by now.
    Frames(40);
    EXPECT_FALSE(loud->loop);
    EXPECT_FLOAT_EQ(loud->volume, 0.3f);

    // The first player lives on across scene loads, so without a new world the next scene's player
    // would be treated as the extra copy and dropped.
    RestartWorld();
    SceneJson("Instant", R"({"objects": [{"name": "Music", "components": [
          {"type": "AudioSource", "fields": {"clip": "Test.Music", "playOnAwake": false}},
          {"type": "PersistentMusicPlayer", "fields": {"fadeInDuration": 0}}]}]})");
    ASSERT_TRUE(testing_support::LoadFirstScene("Instant"));
    AudioSource* instant = world().FindByPath("Music")->GetComponent<AudioSource>();
    EXPECT_TRUE(instant->isPlaying());
    // No frame has run since the load, so a zero duration must give full volume at the start and
    // not on the first update.
    EXPECT_FLOAT_EQ(instant->volume, 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(instant->volume, 1.0f);
}

}  // namespace
