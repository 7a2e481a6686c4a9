// Timed and event relays: each member's timeline on game time (stopped by a pause) or real time,
// the chained events and their log lines, the enable lists, detaching and destroying, and the click
// sound.
#include <gtest/gtest.h>

#include "Platform/Audio/AudioSource.h"
#include "Scripts/Presentation/CallEventAfterDelay.h"
#include "Scripts/Presentation/ClickableSoundInvoker.h"
#include "Scripts/Presentation/DetachAndDestroy.h"
#include "Scripts/Presentation/DetachFromParent.h"
#include "Scripts/Presentation/EnableDisableEvents.h"
#include "Scripts/Presentation/EnableDisableList.h"
#include "Scripts/Presentation/EnableObjectAfterDelay.h"
#include "Scripts/Presentation/EnableObjectsInOrderAfterDelay.h"
#include "Scripts/Presentation/InvokeEventOnEnableDelayed.h"
#include "Scripts/Presentation/ObjectsToDestroy.h"
#include "Scripts/Presentation/OnEnableDisable.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Steps simulated time past small relay components and compares when each one raises its events or
// switches its objects with the delay expected of it. A test builds its component on an inactive
// object, sets fields and listeners, activates it and runs frames; the raises gather in one list
// in the order they happen, each with a clock reading. A time scale of zero tells relays that
// count game time from the one that counts real time. The constant is the tolerance, which the
// checks treat as one frame, because a wait can end only on a frame.
constexpr double kStep = 1.0 / 64.0;

// The listeners of a test share `stamps`, so its order is the order of raises across different
// events. Raises caused by switching a component during set-up land there too, which is why tests
// clear it between phases.
class RelayTest : public testing_support::TestWorld {
protected:
    // Game-time (or real-time) stamps of the raises of `list`, labelled.
    void Stamp(EventList<>& list, std::string label, bool real = false) {
        // Label and flag are captured by value because the listener runs after Stamp has returned.
        // The clock is read inside the listener, so a stamp holds the time of the raise and not of
        // the registration.
        list.AddListener([this, label, real] {
            stamps.emplace_back(label, real ? world().time().realtime : world().time().time);
        });
    }
    // Leaves the object inactive so that the caller can set fields and add listeners before the
    // component is enabled. A relay that raises on enable would otherwise do so before its
    // listener exists.
    template <class C>
    C* Make(const std::string& name = "Relay") {
        SceneObject* o = world().CreateObject(name);
        o->SetActive(false);
        return o->AddComponent<C>();
    }
    std::vector<std::pair<std::string, double>> stamps;
};

TEST_F(RelayTest, DelayedEventAndObjectsCountGameTimeFromTheStart) {
    auto* call = Make<CallEventAfterDelay>();
    Stamp(call->CullEvent, "event");
    auto* enabler = Make<EnableObjectAfterDelay>("Enabler");
    SceneObject* a = world().CreateObject("A");
    SceneObject* b = world().CreateObject("B");
    SceneObject* gone = world().CreateObject("Gone");
    for (SceneObject* o : {a, b, gone}) o->SetActive(false);
    // An empty entry and one destroyed before the delay ends stand between the live objects.
    // Because `b` comes last, its activation shows that the component got past both.
    enabler->objectsToEnable = {Ref<SceneObject>(a), Ref<SceneObject>(), Ref<SceneObject>(gone),
                                Ref<SceneObject>(b)};
    world().DestroyImmediate(gone);
    call->sceneObject()->SetActive(true);
    enabler->sceneObject()->SetActive(true);
    Frames(1);  // both start here
    double started = world().time().time;
    // The half-second delay is the component's default. 0.48 s stops just short of it and the next
    // 0.04 s reach 0.52 s, so the two checks bracket it.
    Seconds(0.48);
    EXPECT_FALSE(a->activeSelf());
    Seconds(0.04);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());
    // About 0.52 s of game time have gone by. The two paused seconds must not count towards the
    // event's one second; the 0.6 s afterwards bring game time to about 1.12 s.
    world().SetTimeScale(0.0f);
    RealSeconds(2.0);
    EXPECT_TRUE(stamps.empty());
    world().SetTimeScale(1.0f);
    Seconds(0.6);
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_NEAR(stamps[0].second - started, 1.0, kStep);
}

TEST_F(RelayTest, OrderedEnablingAfterTheStartDelay) {
    auto* order = Make<EnableObjectsInOrderAfterDelay>();
    std::vector<SceneObject*> objs;
    for (const char* n : {"One", "Two", "Three", "Low", "High"}) {
        objs.push_back(world().CreateObject(n));
        // Only "Low" starts active, since it is the one expected to be switched off.
        objs.back()->SetActive(std::string(n) == "Low");
    }
    order->objectsToEnableInOrder = {Ref<SceneObject>(objs[0]), Ref<SceneObject>(), Ref<SceneObject>(objs[1]),
                                     Ref<SceneObject>(objs[2])};
    order->objectsToDisableIfLowMemory = {Ref<SceneObject>(objs[3])};
    order->onlyEnableIfLowMemory = {Ref<SceneObject>(objs[4])};
    order->sceneObject()->SetActive(true);
    Frames(1);
    double started = world().time().time;
    std::vector<double> on(5, -1);
    while (world().time().time < started + 2.0) {
        Frames(1);
        // Notes the first frame on which an object has left its starting state: inactive for "Low"
        // at index 3, active for the others. The -1 marks a change not seen yet, so later frames
        // don't overwrite the time.
        for (size_t i = 0; i < objs.size(); ++i)
            if (on[i] < 0 && objs[i]->activeSelf() != (i == 3)) on[i] = world().time().time - started;
    }
    EXPECT_NEAR(on[3], 1.2, kStep);  // both memory lists apply on every device
    EXPECT_NEAR(on[4], 1.2, kStep);
    // Each wait ends on a frame, so the n-th wait may end up to n frames late.
    EXPECT_NEAR(on[0], 1.3, 2 * kStep);
    // One wait of 0.1 s comes before each entry. "One" is due at 1.2 + 0.1 = 1.3 s, the empty
    // entry uses up 1.4 s and "Two" follows at 1.5 s. Four waits have ended by then, hence four
    // steps of tolerance.
    EXPECT_NEAR(on[1], 1.5, 4 * kStep);  // the empty entry took its wait too
    EXPECT_NEAR(on[2], 1.6, 5 * kStep);
    EXPECT_GT(on[1] - on[0], 0.2 - kStep);

    // An empty ordered list still applies the other two lists.
    auto* empty = Make<EnableObjectsInOrderAfterDelay>("Empty");
    SceneObject* late = world().CreateObject("Late");
    late->SetActive(false);
    empty->onlyEnableIfLowMemory = {Ref<SceneObject>(late)};
    empty->sceneObject()->SetActive(true);
    // Just past the start delay of 1.2 s, which applies although there is nothing to enable in
    // order.
    Seconds(1.25);
    EXPECT_TRUE(late->activeSelf());
}

TEST_F(RelayTest, ChainedEventsAndTheirLogLines) {
    auto* chain = Make<EnableDisableEvents>();
    Stamp(chain->onEnableEvent, "enable");
    Stamp(chain->onDisableEvent, "disable");
    Stamp(chain->onFirstDelayEvent, "first");
    Stamp(chain->onSecondDelayEvent, "second");
    chain->sceneObject()->SetActive(true);
    // The second delay counts from the first event: 1 s and then 2 s more make 3 s, so 3.2 s cover
    // the whole chain.
    Seconds(3.2);
    ASSERT_EQ(stamps.size(), 3u);
    // The stamp can be compared exactly: the event is raised during activation, before any frame
    // has moved the clock.
    EXPECT_EQ(stamps[0], (std::pair<std::string, double>{"enable", 0.0}));
    EXPECT_EQ(stamps[1].first, "first");
    EXPECT_NEAR(stamps[1].second, 1.0, kStep);
    EXPECT_EQ(stamps[2].first, "second");
    EXPECT_NEAR(stamps[2].second, 3.0, 2 * kStep);
    // Each line quotes its own delay, so the second says 2 although 3 s have passed since the
    // enable.
    EXPECT_EQ(log().Messages(), (std::vector<std::string>{"First DelayEnable executed after: 1",
                                                          "Second DelayEnable executed after: 2"}));

    // Disabled before the first event: nothing more comes; enabling restarts the chain.
    stamps.clear();
    // Switching off and on stamps "disable" and "enable", and switching off half a second later
    // stamps "disable" again. Still finding just these three after 4 s shows that the pending
    // first event was dropped.
    chain->SetEnabled(false);
    chain->SetEnabled(true);
    double enabledAt = world().time().time;
    Seconds(0.5);
    chain->SetEnabled(false);
    Seconds(4.0);
    ASSERT_EQ(stamps.size(), 3u);
    EXPECT_EQ(stamps[2].first, "disable");
    stamps.clear();
    chain->firstDelayTime = 0.25f;
    // A tiny delay still gives a separate second event, and its log line must print it as 0.00001
    // and not in exponent form.
    chain->secondDelayTime = 0.00001f;
    chain->SetEnabled(true);
    enabledAt = world().time().time;
    // Paused, the chain waits.
    world().SetTimeScale(0.0f);
    RealSeconds(1.0);
    // The single stamp is the "enable" raised at once; both delayed events are still waiting.
    EXPECT_EQ(stamps.size(), 1u);
    world().SetTimeScale(1.0f);
    Seconds(0.5);
    ASSERT_EQ(stamps.size(), 3u);
    EXPECT_NEAR(stamps[1].second - enabledAt, 0.25, 2 * kStep);
    EXPECT_TRUE(log().Contains("First DelayEnable executed after: 0.25"));
    EXPECT_TRUE(log().Contains("Second DelayEnable executed after: 0.00001"));

    // Called directly: a log line and the raise, no routine.
    stamps.clear();
    chain->SetEnabled(false);
    // Drops the "disable" that switching off has just stamped, so that the count below covers the
    // direct call alone.
    stamps.clear();
    chain->DelayEnableFirst();
    Seconds(3.0);
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_EQ(stamps[0].first, "first");
}

TEST_F(RelayTest, DelayedEventOnEnableRunsOnRealTimeFromTheLastEnable) {
    auto* delayed = Make<InvokeEventOnEnableDelayed>();
    delayed->delay = 0.5f;
    Stamp(delayed->onEnableDelayed, "delayed", true);
    world().SetTimeScale(0.0f);
    Frames(1);
    delayed->sceneObject()->SetActive(true);
    Frames(10);
    // Switched off well before the half second is over. The single stamp at the end shows that
    // this first countdown was dropped and not merely paused.
    delayed->SetEnabled(false);
    Frames(5);
    delayed->SetEnabled(true);
    double last = world().time().realtime;
    RealSeconds(2.0);
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_NEAR(stamps[0].second - last, 0.5, kStep);
    // Game time has not moved at all, so the delay can only have run on real time.
    EXPECT_EQ(world().time().time, 0.0);

    // Raised at once on enable and disable.
    auto* both = Make<OnEnableDisable>("Both");
    Stamp(both->onEnableEvent, "on");
    Stamp(both->onDisableEvent, "off");
    stamps.clear();
    both->sceneObject()->SetActive(true);
    both->sceneObject()->SetActive(false);
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].first + stamps[1].first, "onoff");
}

TEST_F(RelayTest, EnableListsObjectsFirstThenComponentsAndDestroyLists) {
    auto* list = Make<EnableDisableList>();
    SceneObject* a = world().CreateObject("A");
    SceneObject* b = world().CreateObject("B");
    auto* onA = a->AddComponent<OnEnableDisable>();
    auto* onB = b->AddComponent<OnEnableDisable>();
    Stamp(onA->onEnableEvent, "A on");
    Stamp(onA->onDisableEvent, "A off");
    Stamp(onB->onEnableEvent, "B on");
    Stamp(onB->onDisableEvent, "B off");
    list->gameObjects = {Ref<SceneObject>(b), Ref<SceneObject>()};
    list->components = {Ref<Behaviour>(onA), Ref<Behaviour>()};
    // Activating the list's own object switches nothing: the expected order below holds only the
    // four raises of the two calls.
    list->sceneObject()->SetActive(true);
    // `b` is switched as an object and `onA` as a component, so their events reveal which list is
    // worked through first. Both calls take objects before components; EnableAll does not reverse
    // the order.
    list->DisableAll();
    list->EnableAll();
    std::vector<std::string> order;
    for (auto& s : stamps) order.push_back(s.first);
    EXPECT_EQ(order, (std::vector<std::string>{"B off", "A off", "B on", "A on"}));

    auto* doomed = Make<ObjectsToDestroy>("Doomed");
    doomed->objectsToDestroy = {Ref<SceneObject>(a), Ref<SceneObject>(), Ref<SceneObject>(b)};
    doomed->DestroyObjects();
    EXPECT_TRUE(Ref<SceneObject>(a));  // at the end of the frame
    Frames(1);
    EXPECT_FALSE(doomed->objectsToDestroy[0]);
    EXPECT_FALSE(doomed->objectsToDestroy[2]);
    doomed->DestroyObjects();  // destroyed entries are skipped
}

TEST_F(RelayTest, DetachingKeepsTheWorldPose) {
    SceneObject* parent = world().CreateObject("Parent");
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    SceneObject* child = world().CreateObject("Child", parent->transform());
    // The parent's turn and its scale of 2 put the child two units away in world space, with a
    // world scale of 2. Clearing the parent without converting the local values would visibly
    // change the pose.
    child->transform()->SetLocalPosition({1, 0, 0});
    child->SetActive(false);
    auto* detach = child->AddComponent<DetachFromParent>();
    child->SetActive(true);
    Frames(2);
    EXPECT_EQ(child->transform()->parent(), parent->transform());  // not on start by default
    Vector3 pos = child->transform()->position();
    Quaternion rot = child->transform()->rotation();
    Vector3 scale = child->transform()->lossyScale();
    detach->SetParentNull();
    EXPECT_EQ(child->transform()->parent(), nullptr);
    EXPECT_NEAR(glm::distance(child->transform()->position(), pos), 0.0f, 1e-5f);
    EXPECT_NEAR(Angle(child->transform()->rotation(), rot), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(child->transform()->lossyScale(), scale), 0.0f, 1e-5f);

    SceneObject* shell = world().CreateObject("Shell", parent->transform());
    shell->transform()->SetLocalPosition({0, 1, 0});
    shell->AddComponent<DetachAndDestroy>();
    Vector3 shellPos = shell->transform()->position();
    // The object is destroyed during the test, so its end is watched through a Ref; the raw
    // pointer must not be used after that.
    Ref<SceneObject> ref(shell);
    Frames(1);
    EXPECT_EQ(shell->transform()->parent(), nullptr);
    EXPECT_NEAR(glm::distance(shell->transform()->position(), shellPos), 0.0f, 1e-5f);
    // With the frame above this stays just under five seconds; the next 0.2 s go past them.
    Seconds(4.9);
    EXPECT_TRUE(ref);
    Seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(RelayTest, ClickSoundThenEventAlsoWithoutAClip) {
    SceneObject* o = world().CreateObject("Button");
    o->SetActive(false);
    auto* click = o->AddComponent<ClickableSoundInvoker>();
    click->clickSfx = AudioClip::Create("Click", 8000, {std::vector<float>(800, 0.5f)});
    click->volume = 0.5f;
    Stamp(click->onClicked, "clicked");
    o->SetActive(true);
    AudioSource* source = o->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);  // added at wake
    EXPECT_EQ(click->audioSource.get(), source);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FALSE(source->loop);
    EXPECT_EQ(source->spatialBlend, 0.0f);
    EXPECT_TRUE(source->ignoreListenerPause);
    ASSERT_TRUE(Click("Button"));
    Frames(1);
    EXPECT_EQ(stamps.size(), 1u);
    EXPECT_TRUE(source->isPlaying());
    // Stopped first, so that a silent source at the end proves that the calls without a clip
    // started nothing.
    source->Stop();
    click->clickSfx = nullptr;
    // Both entry points raise the event even with no clip: one stamp from the click plus two makes
    // three.
    click->OnAttacked();
    click->Trigger();
    EXPECT_EQ(stamps.size(), 3u);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
