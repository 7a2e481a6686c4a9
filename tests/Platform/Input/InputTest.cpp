// Key timing in both input layers, fed from one injected stream.
#include <gtest/gtest.h>

#include "Platform/Input/Input.h"
#include "Platform/Input/Keyboard.h"
#include "Support/InputHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Writes, each Update, what both layers say about `key`: "D" down this frame, "H" held, "U" up
// this frame, "-" for none, legacy layer then newer layer ("DH/DH").
class KeyProbe : public Behaviour {
    PLATFORM_OBJECT(KeyProbe, Behaviour)
public:
    // The key to watch. Tests that press a different one expect this probe to report nothing.
    KeyCode key = KeyCode::Escape;

protected:
    // Both layers are read in the same Update, so an entry compares them at one moment. All probes
    // write to the same record, in the order in which they update.
    void Update() override {
        std::string legacy = std::string(Input::GetKeyDown(key) ? "D" : "") +
                             (Input::GetKey(key) ? "H" : "") + (Input::GetKeyUp(key) ? "U" : "");
        // "none" stands for no keyboard at all, while "-" stands for a keyboard on which the key
        // does nothing.
        std::string newer = "none";
        if (Keyboard* kb = Keyboard::Current()) {
            const KeyControl& k = kb->key(key);
            newer = std::string(k.wasPressedThisFrame() ? "D" : "") + (k.isPressed() ? "H" : "") +
                    (k.wasReleasedThisFrame() ? "U" : "");
        }
        Record().push_back((legacy.empty() ? "-" : legacy) + "/" + (newer.empty() ? "-" : newer));
    }
};
void KeyProbe::Reflect(TypeBuilder<KeyProbe>& b) {
    b.Field("key", &KeyProbe::key);
}
PLATFORM_REGISTER_TYPE(KeyProbe, "Tests.KeyProbe")

// Presses a key from its own Update in the first frame.
class KeyInjector : public Behaviour {
    PLATFORM_OBJECT(KeyInjector, Behaviour)
protected:
    void Update() override {
        // Pressing just once matters: a press in each frame would hide in which frame the first
        // one became visible.
        if (!done_) testing_support::PressKey(*world(), KeyCode::Escape);
        done_ = true;
    }

private:
    bool done_ = false;
};
void KeyInjector::Reflect(TypeBuilder<KeyInjector>&) {}
PLATFORM_REGISTER_TYPE(KeyInjector, "Tests.KeyInjector")

using Seq = std::vector<std::string>;

class InputTest : public testing_support::TestWorld {
protected:
    // The probe is spawned first and so updates ahead of whatever a test adds later. Clearing the
    // record drops anything written during setup.
    void SetUp() override {
        Spawn<KeyProbe>("Probe");
        Record().clear();
    }
};

TEST_F(InputTest, PressedKeyIsDownForOneFrameThenUpInBothLayers) {
    testing_support::PressKey(world(), KeyCode::Escape);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "nothing is visible before the next frame";
    Frames(3);
    // A press is a tap spread over two frames: down and held in the first, up in the second,
    // nothing in the third.
    EXPECT_EQ(Record(), (Seq{"DH/DH", "U/U", "-/-"}));
}

TEST_F(InputTest, HeldKeyGoesDownOnceAndUpWhenReleased) {
    testing_support::SetKey(world(), KeyCode::Escape, true);
    Frames(3);
    testing_support::SetKey(world(), KeyCode::Escape, false);
    Frames(2);
    // Down shows just in the first of the three held frames, and up just in the first frame after
    // the release.
    EXPECT_EQ(Record(), (Seq{"DH/DH", "H/H", "H/H", "U/U", "-/-"}));
}

TEST_F(InputTest, DownAndUpInOneBatchCountAsATap) {
    testing_support::SetKey(world(), KeyCode::Escape, true);
    testing_support::SetKey(world(), KeyCode::Escape, false);
    Frames(2);
    // There is no "H", since the key is already up again when Update runs. Both edges are still
    // reported, so a tap shorter than a frame is not lost.
    EXPECT_EQ(Record(), (Seq{"DU/DU", "-/-"}));
}

TEST_F(InputTest, KeyInjectedDuringAFrameShowsInTheNextOne) {
    Spawn<KeyInjector>("Injector");
    Spawn<KeyProbe>("LateProbe");  // updates after the injector in the same frame
    Record().clear();
    Frames(3);
    // Two probes over three frames give six entries, in pairs. In the first frame even LateProbe,
    // which runs after the press, sees nothing: key state does not change within a frame.
    EXPECT_EQ(Record(), (Seq{"-/-", "-/-", "DH/DH", "DH/DH", "U/U", "U/U"}));
}

TEST_F(InputTest, OtherKeysStayUp) {
    testing_support::PressKey(world(), KeyCode::I);
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"-/-"}));
    // Shows that the press did arrive, so the probe's "-/-" means that Escape was unaffected and
    // not that the input was lost.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::I));
}

TEST_F(InputTest, WithoutAKeyboardOnlyTheLegacyLayerReports) {
    // Removes the keyboard of the newer layer. The legacy layer keeps reporting the key without
    // it.
    testing_support::SetKeyboardPresent(world(), false);
    EXPECT_EQ(Keyboard::Current(), nullptr);
    testing_support::PressKey(world(), KeyCode::Escape);
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"DH/none"}));
}

TEST_F(InputTest, KeyboardHasNoControlForNone) {
    Keyboard* kb = Keyboard::Current();
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->FindKey(KeyCode::None), nullptr);
    // A number outside the known keys gives null like None does, so callers of FindKey have to
    // check the result.
    EXPECT_EQ(kb->FindKey(static_cast<KeyCode>(999)), nullptr);
    ASSERT_NE(kb->FindKey(KeyCode::F9), nullptr);
    EXPECT_EQ(kb->FindKey(KeyCode::F9)->keyCode(), KeyCode::F9);
    testing_support::PressKey(world(), KeyCode::None);
    Frames(1);
    // Unlike FindKey, key() returns a reference even for None. That control must stay unpressed
    // after a press of None.
    EXPECT_FALSE(kb->key(KeyCode::None).wasPressedThisFrame());
}

TEST(KeyCodeNames, ParseAndNameRoundTrip) {
    struct Case {
        const char* name;
        bool ok;
        KeyCode key;
    };
    // The failing rows expect Tab because that is what the loop puts in beforehand: a failed parse
    // must leave the output alone. Names are matched exactly, so "escape" in lower case and "v "
    // with a space both fail, while "7" is accepted for Digit7.
    const Case cases[] = {
        {"Escape", true, KeyCode::Escape},
        {"F5", true, KeyCode::F5},
        {"F12", true, KeyCode::F12},
        {"V", true, KeyCode::V},
        {"Space", true, KeyCode::Space},
        {"Return", true, KeyCode::Return},
        {"Digit1", true, KeyCode::Digit1},
        {"7", true, KeyCode::Digit7},
        {"LeftShift", true, KeyCode::LeftShift},
        {"UpArrow", true, KeyCode::UpArrow},
        {"escape", false, KeyCode::Tab},
        {"F13", false, KeyCode::Tab},
        {"", false, KeyCode::Tab},
        {"v ", false, KeyCode::Tab},
    };
    for (const Case& c : cases) {
        KeyCode out = KeyCode::Tab;
        EXPECT_EQ(ParseKeyCode(c.name, out), c.ok) << c.name;
        EXPECT_EQ(out, c.key) << c.name;
        // One-character names are left out because "7" is a second spelling: it parses to Digit7,
        // whose own name need not be "7".
        if (c.ok && std::string_view(c.name).size() > 1) {
            EXPECT_EQ(KeyCodeName(out), c.name);
        }
    }
    // Every named key reads back from its name.
    for (int i = 1; i < kKeyCodeLimit; ++i) {
        auto k = static_cast<KeyCode>(i);
        // Not every number below the limit is a key, so the gaps are skipped.
        if (!IsKnownKey(k)) continue;
        KeyCode back = KeyCode::None;
        EXPECT_TRUE(ParseKeyCode(KeyCodeName(k), back));
        EXPECT_EQ(back, k);
    }
}

TEST(KeyCodeNames, SceneDataSetsKeyFieldsByNameOrNumber) {
    const FieldInfo* f = TypeOf<KeyProbe>()->FindField("key");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TypeOf<KeyCode>()->fullName, "platform.KeyCode");
    // The probe is a bare object outside any world, which is enough because the field setter works
    // on the object directly.
    KeyProbe probe;
    EXPECT_TRUE(f->set(&probe, Value("F9")));
    EXPECT_EQ(probe.key, KeyCode::F9);
    EXPECT_TRUE(f->set(&probe, Value(static_cast<int>(KeyCode::V))));
    EXPECT_EQ(probe.key, KeyCode::V);
    // An unknown name is refused and the field keeps V from the step before.
    EXPECT_FALSE(f->set(&probe, Value("NoSuchKey")));
    EXPECT_EQ(probe.key, KeyCode::V);
}

}  // namespace
