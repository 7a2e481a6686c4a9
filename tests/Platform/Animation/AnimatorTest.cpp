// Animators: the default state, state lengths and time, cross-fades and their timing.
#include <gtest/gtest.h>

#include "Platform/Animation/Animator.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

class AnimatorTest : public testing_support::TestWorld {
protected:
    // The states and the default name are set between BeginBuild and EndBuild, so the animator has
    // them when it enters its first state. Callers can read that state straight away, without
    // running a frame.
    Animator* Make(std::vector<AnimatorState> states, std::string defaultState = "") {
        world().BeginBuild();
        SceneObject* o = world().CreateObject("Npc");
        auto* a = o->AddComponent<Animator>();
        a->states = std::move(states);
        a->defaultState = std::move(defaultState);
        world().EndBuild({o});
        return a;
    }
};

TEST_F(AnimatorTest, EntersTheDefaultStateAndAdvancesOnGameTimeWhileEnabled) {
    // Wave is second in the list, so entering it shows that the default name wins over the order.
    // The animator made further down names no default and enters its first state.
    Animator* a = Make({{"Idle", 2.0f, true, 1.0f}, {"Wave", 1.0f, false, 1.0f}}, "Wave");
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Wave"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);

    Frames(32);  // 0.5 s
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    a->speed = 2.0f;
    Frames(32);  // 0.5 s at double speed: past the end of the non-looping state
    // 0.5 s already played plus 0.5 s x 2 makes 1.5 s of a 1 s state. Normalized time is not held
    // at 1 when a state that does not loop reaches its end.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);

    a->speed = 1.0f;
    world().SetTimeScale(0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);
    world().SetTimeScale(1.0f);
    a->SetEnabled(false);
    Frames(10);
    a->SetEnabled(true);  // the state and its time are kept
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);

    Animator* plain = Make({{"First", 0.0f, true, 1.0f}});
    EXPECT_TRUE(plain->GetCurrentAnimatorStateInfo(0).IsName("First"));
    Frames(4);
    // A length of 0 cannot be divided by, so the normalized time stays 0 however many frames pass.
    EXPECT_FLOAT_EQ(plain->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);  // length 0
}

TEST_F(AnimatorTest, CrossFadeLastsAFractionOfTheCurrentStatesLength) {
    Animator* a = Make({{"Idle", 2.0f, true, 1.0f}, {"Wave", 1.0f, false, 1.0f}, {"Bow", 4.0f, false, 1.0f}});
    Frames(16);                   // Idle at 0.25 s
    a->CrossFade("Wave", 0.25f);  // 0.25 x 2 s = 0.5 s
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Wave"));

    Frames(31);  // 0.484 s into the transition
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Frames(1);  // 0.5 s: done
    EXPECT_FALSE(a->IsInTransition(0));
    AnimatorStateInfo now = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(now.IsName("Wave"));
    EXPECT_FLOAT_EQ(now.length, 1.0f);
    EXPECT_FLOAT_EQ(now.normalizedTime, 0.5f);  // it played during the transition
    // Once the fade is over Wave is the current state and no longer the next one.
    EXPECT_FALSE(a->GetNextAnimatorStateInfo(0).IsName("Wave"));

    // A cross-fade during a transition completes the running one first.
    a->CrossFade("Bow", 1.0f);   // 1 x Wave's 1 s
    // The fraction shows which state was current: Bow gives 0.5 x 4 s = 2 s, while Wave would give
    // 0.5 s and the fade would be over before the check at 1.9 s.
    a->CrossFade("Idle", 0.5f);  // Bow is current now: 0.5 x 4 s
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Bow"));
    Seconds(1.9);
    EXPECT_TRUE(a->IsInTransition(0));
    Seconds(0.1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // Here the duration is in seconds: 0.25 s is 16 frames. Taken as a fraction of Idle's 2 s it
    // would be 0.5 s, and Idle would still be current after those frames.
    a->CrossFadeInFixedTime("Wave", 0.25f);
    Frames(16);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
    a->CrossFade("Bow", 0.0f);  // no duration: at once
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Bow"));
    // The last argument is a normalized start time, so Idle begins halfway through, at 1 s of its
    // 2 s.
    a->Play("Idle", 0, 0.5f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, UnknownStatesAndLayersChangeNothing) {
    Animator* a = Make({{"Idle", 2.0f, true, 1.0f}});
    a->CrossFade("Dance", 0.1f);
    a->Play("Dance");
    // The state exists but the layer does not, so the call is refused with a warning that names
    // the layer. Reading a missing layer, as done below, gives an empty info of length 0 instead.
    a->CrossFade("Idle", 0.1f, 1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "no state named 'Dance'"));
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "layer 1"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(2).length, 0.0f);
    EXPECT_FALSE(a->HasState(0, "Dance"));
    EXPECT_TRUE(a->HasState(0, "Idle"));

    // Designer wiring reaches the cross-fade by name.
    Animator* b = Make({{"Idle", 2.0f, true, 1.0f}, {"Sit", 1.0f, true, 1.0f}});
    // The lookup goes by name and argument count. The two values are the state and the fraction;
    // the layer is left out, and the fade still starts on layer 0.
    const MethodInfo* m = TypeOf<Animator>()->FindMethod("CrossFade", 2);
    ASSERT_TRUE(m);
    Value args[] = {Value("Sit"), Value(0.5f)};
    EXPECT_TRUE(m->invoke(b, args, nullptr));
    EXPECT_TRUE(b->GetNextAnimatorStateInfo(0).IsName("Sit"));
}

}  // namespace
