// Image fill rules and the designer wiring of the UI members through event lists.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RichText.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Support/InputHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Tests the image fill range, event calls wired by target and method name, and the separation of
// the two text types. The wiring test follows a whole path: a queued click is dispatched by a
// frame, the button's event runs its stored calls, and a slider change passes its value on to an
// image.
class WidgetsTest : public testing_support::TestWorld {};

// Builds one stored call. The argument stays empty for Dynamic mode, where the event supplies the
// value.
PersistentCall Call(Object* target, std::string method, PersistentCall::Mode mode, Value arg = {}) {
    PersistentCall c;
    c.target = target->handle();
    c.method = std::move(method);
    c.mode = mode;
    c.argument = std::move(arg);
    return c;
}

TEST_F(WidgetsTest, ImageFillIsClampedAndIgnoresNaN) {
    auto* image = Spawn<Image>("Bar")->GetComponent<Image>();
    EXPECT_EQ(image->fillAmount(), 1.0f);
    // The cases share one image, so each starts from the previous result: NaN is set when -0.2 has
    // already brought the fill to 0, and 0 must be read afterwards.
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}};
    for (auto [set, expected] : cases) {
        image->SetFillAmount(set);
        EXPECT_EQ(image->fillAmount(), expected) << set;
    }
}

TEST_F(WidgetsTest, DesignerWiredCallsReachTheUiMembers) {
    SceneObject* hud = Spawn<CanvasGroup>("HUD");
    auto* text = SpawnChild<Text>(hud, "LevelText")->GetComponent<Text>();
    auto* rich = SpawnChild<RichText>(hud, "Caption")->GetComponent<RichText>();
    auto* bar = SpawnChild<Image>(hud, "Bar")->GetComponent<Image>();
    auto* slider = SpawnChild<Slider>(hud, "Volume")->GetComponent<Slider>();
    SceneObject* panel = SpawnChild<>(hud, "Panel");
    auto* button = SpawnChild<Button>(hud, "Close")->GetComponent<Button>();
    auto* group = hud->GetComponent<CanvasGroup>();

    using M = PersistentCall::Mode;
    // Fixed calls pass the argument stored here, which suits a click, as it carries no value of
    // its own.
    button->onClick.AddPersistentCall(Call(text, "SetText", M::Fixed, Value("Level up")));
    button->onClick.AddPersistentCall(Call(rich, "SetText", M::Fixed, Value("Quest")));
    button->onClick.AddPersistentCall(Call(panel, "SetActive", M::Fixed, Value(false)));
    button->onClick.AddPersistentCall(Call(group, "SetAlpha", M::Fixed, Value(0.5f)));
    // Dynamic hands over the event's own value, so setting the slider to 0.25 must fill the bar to
    // 0.25.
    slider->onValueChanged.AddPersistentCall(Call(bar, "SetFillAmount", M::Dynamic));

    Frames(1);
    ASSERT_TRUE(testing_support::Click(world(), "HUD/Close"));
    // The click is only queued by the helper; this frame dispatches it. The slider below needs no
    // frame, because SetValue notifies during the call.
    Frames(1);
    slider->SetValue(0.25f);

    EXPECT_EQ(text->text, "Level up");
    EXPECT_EQ(rich->text, "Quest");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(group->alpha, 0.5f);
    EXPECT_EQ(bar->fillAmount(), 0.25f);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log().entries().empty()) << log().Messages().front();
}

TEST_F(WidgetsTest, TextKindsAreSeparateTypes) {
    SceneObject* o = Spawn<RichText>("Label");
    // The lookup matches base types too, so null here shows that RichText does not derive from
    // Text, while the next line finds it through Graphic.
    EXPECT_EQ(o->GetComponent<Text>(), nullptr);
    EXPECT_NE(o->GetComponent<Graphic>(), nullptr);
    EXPECT_EQ(TypeRegistry::Find("RichText"), TypeOf<RichText>());
    EXPECT_EQ(TypeRegistry::Find("Text"), TypeOf<Text>());
}

}  // namespace
