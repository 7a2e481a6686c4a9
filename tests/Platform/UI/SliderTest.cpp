// Slider value rules: clamping, whole numbers, notification only on real change, silent re-clamp.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/Slider.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Drives one slider through its setters and compares the stored value with the list of values its
// change event raised. The fixture attaches the listener before each test body, so tests that
// prepare a range or value first clear the list. The last test builds a second slider through
// reflection instead, to separate raw field writes from property writes.
class SliderTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        slider = Spawn<Slider>("Slider")->GetComponent<Slider>();
        slider->onValueChanged.AddListener([this](float v) { raised.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> raised;
};

TEST_F(SliderTest, SetClampsRoundsAndNotifiesOnlyOnRealChange) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float expected;
        bool notifies;
    };
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. NaN must leave 0 and raise
    // nothing.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f, true},  {0, 1, false, 1.5f, 1.0f, true},
        {-1, 1, false, -2.0f, -1.0f, true}, {0, 4, true, 2.5f, 2.0f, true},
        {0, 4, true, 3.5f, 4.0f, true},     {0, 4, true, 2.4f, 2.0f, true},
        {0, 4, true, 9.0f, 4.0f, true},     {0, 2, true, 0.4f, 0.0f, false},  // rounds to the value it has
        {0, 1, false, NAN, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.set);
        // Rounding is off while the range changes, and the value is then put at 0 silently, so
        // each case starts from 0 whatever the one before it left.
        slider->SetWholeNumbers(false);
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetValueWithoutNotify(0.0f);
        slider->SetWholeNumbers(c.whole);
        raised.clear();
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value(), c.expected);
        EXPECT_EQ(raised, c.notifies ? std::vector<float>{c.expected} : std::vector<float>{});
    }
}

TEST_F(SliderTest, SameValueAndWithoutNotifyRaiseNothing) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValue(2.0f);  // clamps to 1
    slider->SetValue(3.0f);  // clamps to 1 again: no change
    EXPECT_EQ(raised, (std::vector<float>{0.5f, 1.0f}));
    slider->SetValueWithoutNotify(7.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    slider->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(SliderTest, RangeAndModeChangesReclampSilently) {
    slider->SetMaxValue(10.0f);
    slider->SetValue(7.5f);
    raised.clear();
    slider->SetMaxValue(4.0f);
    EXPECT_EQ(slider->value(), 4.0f);
    // The minimum 4.5 is above the maximum 4 until the next line, so the value is read only after
    // the range is in order again.
    slider->SetMinValue(4.5f);
    slider->SetMaxValue(8.0f);
    EXPECT_EQ(slider->value(), 4.5f);
    slider->SetWholeNumbers(true);  // 4.5 rounds to even
    // Rounding applies after clamping, so 4 stands although the minimum is 4.5.
    EXPECT_EQ(slider->value(), 4.0f);
    slider->SetMaxValue(20.0f);  // widening keeps the value
    EXPECT_EQ(slider->value(), 4.0f);
    EXPECT_TRUE(raised.empty());
}

TEST_F(SliderTest, SceneDataOutOfRangeIsBroughtIntoRangeWhenEnabled) {
    // Scene files write the fields directly, before the slider wakes.
    world().BeginBuild();
    SceneObject* o = world().CreateObject("Loaded");
    auto* s = o->AddComponent<Slider>();
    const TypeInfo* t = TypeOf<Slider>();
    ASSERT_TRUE(t->FindField("maxValue")->set(s, Value(2.0f)));
    ASSERT_TRUE(t->FindField("wholeNumbers")->set(s, Value(true)));
    // A field write bypasses the setter, so 5.5 is stored unclamped until EndBuild wakes the
    // slider and brings it to the maximum of 2.
    ASSERT_TRUE(t->FindField("value")->set(s, Value(5.5f)));
    int calls = 0;
    // Attached before EndBuild, so a notification raised by the correction on waking would be
    // counted.
    s->onValueChanged.AddListener([&](float) { ++calls; });
    world().EndBuild({o});
    EXPECT_EQ(s->value(), 2.0f);
    EXPECT_EQ(calls, 0);
    // The property goes through the setter.
    ASSERT_TRUE(t->FindProperty("value")->set(s, Value(0.6f)));
    // In whole-number mode 0.6 rounds to 1. That differs from the current 2, hence exactly one
    // call.
    EXPECT_EQ(s->value(), 1.0f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
