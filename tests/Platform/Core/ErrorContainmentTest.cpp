// What game code throws stays where the engine called it: the error names the object, the type
// and the callback, the next call runs, and the frame runs to its end.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/Core/World.h"
#include "Platform/Reflection/Callback.h"
#include "Platform/Reflection/EventList.h"
#include "Platform/UI/EventHandlers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Throws from the callback named in `throwIn`, after recording it.
class Thrower : public Behaviour {
    PLATFORM_OBJECT(Thrower, Behaviour)
public:
    std::string throwIn;
    std::string tag = "T";

    void Fire() { Step("Fire"); }

protected:
    void Awake() override { Step("Awake"); }
    void OnEnable() override { Step("OnEnable"); }
    void Start() override { Step("Start"); }
    void Update() override { Step("Update"); }
    void LateUpdate() override { Step("LateUpdate"); }
    void OnDisable() override { Step("OnDisable"); }
    void OnDestroy() override { Step("OnDestroy"); }

private:
    // The entry is written before the throw, so a callback that throws still shows in the
    // sequence. With tag "Bad" and throwIn "Start", "Bad.Start" is recorded and then "boom in
    // Start" is thrown.
    void Step(const std::string& name) {
        Record().push_back(tag + "." + name);
        if (name == throwIn) throw std::runtime_error("boom in " + name);
    }
};
void Thrower::Reflect(TypeBuilder<Thrower>& b) {
    // Invoke in the delayed-call test passes this same string, so the two must stay equal.
    b.Method("Fire", &Thrower::Fire);
}
PLATFORM_REGISTER_TYPE(Thrower, "Tests.Thrower")

// A click handler that throws or records, to show a throwing handler keeps the others served.
class ClickProbe : public Behaviour, public IPointerClickHandler {
    PLATFORM_OBJECT(ClickProbe, Behaviour)
public:
    bool throws = false;
    void OnPointerClick(PointerEventData&) override {
        // Throws before recording, so a throwing probe leaves no "clicked" entry and the count
        // shows the other probe alone.
        if (throws) throw std::runtime_error("click handler");
        Record().push_back("clicked");
    }
};
void ClickProbe::Reflect(TypeBuilder<ClickProbe>&) {}
PLATFORM_REGISTER_TYPE(ClickProbe, "Tests.ClickProbe")

using Seq = std::vector<std::string>;

class ErrorContainmentTest : public testing_support::TestWorld {
protected:
    // Two objects built in one pass: the first throws in `callback`, the second records normally.
    void Build(const std::string& callback) {
        // throwIn and tag have to be set before Awake runs. Inside the build pass waking waits for
        // EndBuild; without the pass, Awake would run during AddComponent and record "T.Awake"
        // without throwing.
        world().BeginBuild();
        SceneObject* a = world().CreateObject("Bad");
        auto* bad = a->AddComponent<Thrower>();
        bad->throwIn = callback;
        bad->tag = "Bad";
        SceneObject* b = world().CreateObject("Good");
        b->AddComponent<Thrower>()->tag = "Good";
        world().EndBuild({a, b});
    }
};

TEST_F(ErrorContainmentTest, EveryLifecycleCallbackThatThrowsIsLoggedAndTheRestRuns) {
    for (std::string callback :
         {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(callback);
        // A fresh world, record and log for each round keep one callback's entries and errors from
        // satisfying the checks of the next.
        RestartWorld();
        Record().clear();
        log().Clear();
        Build(callback);
        Frames(1);
        for (SceneObject* o : world().AllObjects()) world().Destroy(o);  // marked: no more updates
        Frames(1);
        // The world must not still count itself as inside a frame after a callback threw in one.
        EXPECT_FALSE(world().inFrame());
        // The sequence is the same whichever callback throws: a throw in Awake, say, costs Bad
        // neither its OnEnable nor its later calls. Updates go phase by phase over both objects,
        // while teardown finishes Bad before it begins Good.
        EXPECT_EQ(Record(),
                  (Seq{"Bad.Awake", "Bad.OnEnable", "Good.Awake", "Good.OnEnable", "Bad.Start", "Good.Start",
                       "Bad.Update", "Good.Update", "Bad.LateUpdate", "Good.LateUpdate", "Bad.OnDisable",
                       "Bad.OnDestroy", "Good.OnDisable", "Good.OnDestroy"}));
        EXPECT_TRUE(
            log().Contains(LogLevel::Error, callback + " of Thrower on Bad threw: boom in " + callback));
    }
}

TEST_F(ErrorContainmentTest, DelayedCallsAndEventListCallsThatThrowAreContained) {
    Build("Fire");
    auto* bad = world().FindByPath("Bad")->GetComponent<Thrower>();
    auto* good = world().FindByPath("Good")->GetComponent<Thrower>();
    // Bad's call is made first, so Good.Fire is recorded only if the throw does not stop the
    // remaining delayed calls.
    bad->Invoke("Fire", 0.0f);
    good->Invoke("Fire", 0.0f);
    EventList<> list;
    // The throwing listener goes first, so the second is heard only if the list carries on past
    // it.
    list.AddListener([] { throw std::runtime_error("listener"); });
    list.AddListener([] { Record().push_back("second listener"); });
    Frames(1);
    list.Invoke();
    EXPECT_EQ(std::count(Record().begin(), Record().end(), "Good.Fire"), 1);
    EXPECT_EQ(std::count(Record().begin(), Record().end(), "second listener"), 1);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Thrower on Bad threw: boom in Fire"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "threw: listener"));
    Frames(1);
    // Bad has been through two frames, the one where Fire threw and the one just run, so a count
    // of 2 shows that neither lost its LateUpdate.
    EXPECT_EQ(std::count(Record().begin(), Record().end(), "Bad.LateUpdate"), 2);
}

TEST_F(ErrorContainmentTest, CallbackListenersAndUIHandlersThatThrowAreContained) {
    Callback<int> changed;
    changed.Add([](int) { throw std::runtime_error("listener of a callback"); });
    changed.Add([](int v) { Record().push_back("heard " + std::to_string(v)); });
    changed.Raise(3);
    EXPECT_EQ(std::count(Record().begin(), Record().end(), "heard 3"), 1);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "threw: listener of a callback"));

    SceneObject* button = Spawn("Button");
    // Both probes sit on one object and the throwing one is added first, so a single click has to
    // reach the second handler past the exception.
    button->AddComponent<ClickProbe>()->throws = true;
    button->AddComponent<ClickProbe>();
    ASSERT_TRUE(Click("Button"));
    Frames(1);
    EXPECT_EQ(std::count(Record().begin(), Record().end(), "clicked"), 1);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "ClickProbe on Button threw: click handler"));
}

}  // namespace
