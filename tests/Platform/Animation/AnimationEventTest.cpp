// Animation events: methods called by name on the animator's object as playback passes their
// times, once per pass of a looping clip, from scene data, and cut short by a state change.
#include <gtest/gtest.h>

#include "Platform/Animation/Animator.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

class HitBoxProbe : public Behaviour {
    PLATFORM_OBJECT(HitBoxProbe, Behaviour)
public:
    void Open() { Record().push_back(name() + " Open @" + std::to_string(world()->time().frameCount)); }
    void Close() { Record().push_back(name() + " Close"); }
    // An event that switches the animator to another state.
    void Interrupt() {
        Record().push_back("Interrupt");
        GetComponent<Animator>()->Play("Idle");
    }
};
void HitBoxProbe::Reflect(TypeBuilder<HitBoxProbe>& b) {
    b.Method("Open", &HitBoxProbe::Open)
        .Method("Close", &HitBoxProbe::Close)
        .Method("Interrupt", &HitBoxProbe::Interrupt);
}

class AnimationEventTest : public testing_support::TestWorld {
protected:
    void SetUp() override { Record().clear(); }
};

}  // namespace

PLATFORM_REGISTER_TYPE(HitBoxProbe, "Tests.HitBoxProbe")

namespace {

TEST_F(AnimationEventTest, EventsFromSceneDataFireOncePerPassInTimeOrder) {
    // A 0.5 s looping clip: Close at 0.25 s, Open at 0.125 s (listed out of order), 1/64 s frames.
    SceneJson("Anim", R"({"objects": [{"name": "Wolf", "components": [
        {"type": "Tests.HitBoxProbe"},
        {"type": "Animator", "fields": {"states": [
            {"name": "Bite", "length": 0.5, "loop": true, "events": [
                {"time": 0.25, "functionName": "Close"}, {"time": 0.125, "functionName": "Open"}]}]}}]}]})");
    ASSERT_TRUE(testing_support::LoadFirstScene("Anim"));
    Frames(8);  // clock at 0.125: the Open at 0.125 has not been passed yet
    EXPECT_TRUE(Record().empty());
    Frames(1);
    ASSERT_EQ(Record().size(), 1u);
    EXPECT_EQ(Record()[0], "Wolf Open @9");
    Frames(40);  // up to 0.7656 s: Close at 0.25, the second pass's Open at 0.625 and Close at 0.75
    EXPECT_EQ(Record(),
              (std::vector<std::string>{"Wolf Open @9", "Wolf Close", "Wolf Open @41", "Wolf Close"}));

    // A big step passes several loops at once: still one call per passed occurrence, in time order.
    Record().clear();
    auto* a = world().FindFirstObjectByType<Animator>();
    a->Advance(1.0f);  // 0.7656 -> 1.7656: Open 1.125, Close 1.25, Open 1.625, Close 1.75
    EXPECT_EQ(Record(),
              (std::vector<std::string>{"Wolf Open @49", "Wolf Close", "Wolf Open @49", "Wolf Close"}));
}

TEST_F(AnimationEventTest, NonLoopingClipFiresOnceDisabledReceiversTooUnknownNameWarns) {
    world().BeginBuild();
    SceneObject* o = world().CreateObject("Bear");
    auto* probe = o->AddComponent<HitBoxProbe>();
    auto* a = o->AddComponent<Animator>();
    a->states = {{"Swipe", 0.5f, false, 1.0f, {{0.0f, "Open"}, {0.4f, "Missing"}}}};
    world().EndBuild({o});
    probe->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Record(), (std::vector<std::string>{"Bear Open @1"}))
        << "an event at 0 fires on the first step";
    Frames(64);
    EXPECT_EQ(Record().size(), 1u) << "a clip that does not loop passes its events once";
    EXPECT_TRUE(log().Contains("no component has a method 'Missing'"));
    // Playing the state again starts a new pass.
    a->Play("Swipe");
    Frames(1);
    EXPECT_EQ(Record().size(), 2u);
}

TEST_F(AnimationEventTest, AStateChangeFromAnEventEndsTheStep) {
    world().BeginBuild();
    SceneObject* o = world().CreateObject("Boar");
    o->AddComponent<HitBoxProbe>();
    auto* a = o->AddComponent<Animator>();
    a->states = {{"Charge", 1.0f, false, 1.0f, {{0.1f, "Interrupt"}, {0.2f, "Close"}}},
                 {"Idle", 1.0f, true, 1.0f}};
    world().EndBuild({o});
    a->Advance(0.5f);
    EXPECT_EQ(Record(), (std::vector<std::string>{"Interrupt"})) << "Close belonged to the state left behind";
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimationEventTest, TheIncomingStateOfACrossFadeFiresItsEvents) {
    world().BeginBuild();
    SceneObject* o = world().CreateObject("Lynx");
    o->AddComponent<HitBoxProbe>();
    auto* a = o->AddComponent<Animator>();
    a->states = {{"Idle", 1.0f, true, 1.0f}, {"Claw", 1.0f, false, 1.0f, {{0.05f, "Open"}}}};
    world().EndBuild({o});
    a->CrossFade("Claw", 0.5f);
    a->Advance(0.1f);
    EXPECT_TRUE(a->IsInTransition(0));
    ASSERT_EQ(Record().size(), 1u);
}

}  // namespace
