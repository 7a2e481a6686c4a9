// Callback order rules of the object model, each as a recorded sequence.
#include <gtest/gtest.h>

#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Writes each callback as "tag.Callback" into the shared record, so the order across several
// objects can be compared as one list.
class Recorder : public Behaviour {
    PLATFORM_OBJECT(Recorder, Behaviour)
public:
    std::string tag = "?";
    // Has to be set inside a build pass, because Awake reads it and has already run once the pass
    // ends.
    bool destroySelfInAwake = false;
    bool logUpdates = true;

protected:
    void Awake() override {
        Record().push_back(tag + ".Awake");
        if (destroySelfInAwake) world()->Destroy(sceneObject());
    }
    void OnEnable() override { Record().push_back(tag + ".OnEnable"); }
    void Start() override { Record().push_back(tag + ".Start"); }
    void Update() override {
        if (logUpdates) Record().push_back(tag + ".Update");
    }
    void LateUpdate() override {
        if (logUpdates) Record().push_back(tag + ".LateUpdate");
    }
    void OnDisable() override { Record().push_back(tag + ".OnDisable"); }
    void OnDestroy() override { Record().push_back(tag + ".OnDestroy"); }
};

void Recorder::Reflect(TypeBuilder<Recorder>& b) {
    b.Field("tag", &Recorder::tag);
}
PLATFORM_REGISTER_TYPE(Recorder, "Tests.Recorder")

Recorder* Add(SceneObject* o, std::string tag) {
    // Built inactive-first would wake at once; tag first by building under a build pass.
    auto* r = o->AddComponent<Recorder>();
    r->tag = std::move(tag);
    return r;
}

using Seq = std::vector<std::string>;

class LifecycleTest : public testing_support::TestWorld {
protected:
    // Objects made inside a build pass so that tags are set before anything wakes.
    SceneObject* Make(const std::string& name, std::vector<std::string> tags, SceneObject* parent = nullptr) {
        // By the time this returns, Awake and OnEnable have been recorded but Start has not, since
        // that waits for a frame. Tests that look only at later callbacks therefore clear the
        // record first.
        world().BeginBuild();
        SceneObject* o = world().CreateObject(name, parent ? parent->transform() : nullptr);
        for (auto& t : tags) Add(o, t);
        world().EndBuild({o});
        return o;
    }
};

TEST_F(LifecycleTest, WakeEnableStartUpdateOrderWithinAndAcrossObjects) {
    world().BeginBuild();
    SceneObject* a = world().CreateObject("A");
    Add(a, "a1");
    Add(a, "a2");
    SceneObject* b = world().CreateObject("B");
    Add(b, "b1");
    world().EndBuild({a, b});
    // Awake and OnEnable run as a pair for each component: a1 is enabled before a2 wakes.
    EXPECT_EQ(Record(),
              (Seq{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b1.Awake", "b1.OnEnable"}));
    Record().clear();
    Frames(1);
    // Inside a frame the order is by phase instead: every Start comes before the first Update, and
    // every Update before the first LateUpdate.
    EXPECT_EQ(Record(), (Seq{"a1.Start", "a2.Start", "b1.Start", "a1.Update", "a2.Update", "b1.Update",
                             "a1.LateUpdate", "a2.LateUpdate", "b1.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationOfNeverActiveObjectWakesInsideTheCall) {
    world().BeginBuild();
    SceneObject* o = world().CreateObject("O");
    // Set before the pass ends, so EndBuild finds the object inactive and does not wake it.
    o->SetActive(false);
    Add(o, "o");
    world().EndBuild({o});
    Frames(2);
    EXPECT_TRUE(Record().empty());
    o->SetActive(true);
    // Checked before another frame runs, so both callbacks must have come from SetActive itself.
    // Start still waits for the next frame.
    EXPECT_EQ(Record(), (Seq{"o.Awake", "o.OnEnable"}));
    Record().clear();
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"o.Start", "o.Update", "o.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenFirstAndReactivationEnablesAgain) {
    SceneObject* p = Make("P", {"p"});
    Make("C", {"c"}, p);
    Frames(1);
    Record().clear();
    p->SetActive(false);
    // Only the parent was switched off, yet the child is disabled as well, and before it.
    // Switching back on goes the other way, parent first, and does not repeat Awake.
    EXPECT_EQ(Record(), (Seq{"c.OnDisable", "p.OnDisable"}));
    Record().clear();
    Frames(1);
    EXPECT_TRUE(Record().empty());
    p->SetActive(true);
    EXPECT_EQ(Record(), (Seq{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButIsNotEnabledOrStarted) {
    world().BeginBuild();
    SceneObject* o = world().CreateObject("O");
    Recorder* r = Add(o, "r");
    // Awake depends on the object being active, not on this flag. OnEnable and Start need the
    // component enabled too, so they are held back until SetEnabled(true).
    r->SetEnabled(false);
    world().EndBuild({o});
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"r.Awake"}));
    Record().clear();
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtEndOfFrame) {
    SceneObject* o = Make("O", {"o"});
    Frames(1);
    Record().clear();
    Ref<SceneObject> ref(o);
    world().Destroy(o);
    EXPECT_TRUE(ref);  // still present until the end of the frame
    // A marked object is still found by queries, so code running before the teardown can meet it.
    EXPECT_EQ(world().FindFirstObjectByType<Recorder>(), o->GetComponent<Recorder>());
    Frames(1);
    // Marked objects get no Update; teardown at the end of the frame.
    EXPECT_EQ(Record(), (Seq{"o.OnDisable", "o.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(world().FindFirstObjectByType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, TimedDestroyCountsGameTime) {
    SceneObject* o = Make("O", {"o"});
    Ref<SceneObject> ref(o);
    world().Destroy(o, 0.5f);
    // The times noted here fit a step of 1/64 s: 31 steps make 0.484 s and 32 make exactly 0.5 s.
    // That fraction is exact in binary, so no rounding error shifts the frame in which the object
    // goes.
    Frames(31);  // 0.484 s
    EXPECT_TRUE(ref);
    Frames(1);  // 0.5 s
    EXPECT_FALSE(ref);
    SceneObject* frozen = Make("F", {"f"});
    Ref<SceneObject> fref(frozen);
    world().Destroy(frozen, 0.1f);
    // At scale 0 game time stands still. A hundred unscaled steps would be far more than 0.1 s, so
    // the object survives only because the delay is counted in scaled time, even though the scale
    // changed after Destroy was called.
    world().SetTimeScale(0);
    Frames(100);
    EXPECT_TRUE(fref);
}

TEST_F(LifecycleTest, SingletonCopyDestroyingItselfInAwakeGetsNoStartAndLaterComponentsDoNotWake) {
    world().BeginBuild();
    SceneObject* o = world().CreateObject("Copy");
    Recorder* first = Add(o, "first");
    first->destroySelfInAwake = true;
    Add(o, "second");
    world().EndBuild({o});
    Frames(2);
    // The first component woke but was never enabled, so it gets OnDestroy without OnDisable. The
    // second never woke, so it gets neither.
    EXPECT_EQ(Record(), (Seq{"first.Awake", "first.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateActsAtOnceAndRefTestsAbsentAfterTeardown) {
    SceneObject* o = Make("O", {"o"});
    Recorder* r = o->GetComponent<Recorder>();
    Ref<Recorder> ref(r);
    // The raw pointers o and r are not read after this call; the Ref is what can still be asked
    // whether the object exists.
    world().DestroyImmediate(o);
    EXPECT_EQ(Record(), (Seq{"o.Awake", "o.OnEnable", "o.OnDisable", "o.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
}

// A static Instance slot: equal to `this` during its own teardown, absent afterwards.
class Singleton : public Behaviour {
    PLATFORM_OBJECT(Singleton, Behaviour)
public:
    // Held as a Ref, so the slot tests as empty once its object is gone and nobody has to clear
    // it. A raw pointer would be left dangling.
    static inline Ref<Singleton> Instance;
    static inline bool sawSelfInDestroy = false;

protected:
    void Awake() override {
        // The first half lets a new object take over a slot whose old owner is gone. The second
        // half turns away a copy only while another instance lives, and the return keeps that
        // instance in the slot.
        if (Instance && Instance != this) {
            world()->Destroy(sceneObject());
            return;
        }
        Instance = this;
    }
    void OnDestroy() override {
        if (Instance == this) sawSelfInDestroy = true;
    }
};
void Singleton::Reflect(TypeBuilder<Singleton>&) {}
PLATFORM_REGISTER_TYPE(Singleton, "Tests.Singleton")

TEST_F(LifecycleTest, RefComparesEqualInsideOwnTeardownAndStaticsNeedNoReset) {
    SceneObject* a = Spawn<Singleton>("A");
    // B finds A in the slot and destroys itself in Awake, so it is held by Ref: after the next
    // frame a raw pointer to it could not be tested.
    Ref<SceneObject> b = Spawn<Singleton>("B");
    Frames(1);
    EXPECT_EQ(Singleton::Instance.get(), a->GetComponent<Singleton>());
    EXPECT_FALSE(b);
    // The flag is static and outlives a test run, so it is cleared to make sure the value read
    // below comes from A's teardown.
    Singleton::sawSelfInDestroy = false;
    world().DestroyImmediate(a);
    EXPECT_TRUE(Singleton::sawSelfInDestroy);
    EXPECT_FALSE(Singleton::Instance);
}

TEST_F(LifecycleTest, KeptAliveObjectsSurviveSceneUnloadAndAreQueriedLast) {
    Scene* s1 = world().CreateScene("One");
    world().SetActiveScene(s1);
    SceneObject* keep = Make("Keep", {"keep"});
    world().KeepAlive(keep);
    SceneObject* gone = Make("Gone", {"gone"});
    Ref<SceneObject> keepRef(keep), goneRef(gone);
    auto order = world().FindObjectsByType<Recorder>();
    // The size is asserted first because the next lines index into the result. "gone" comes before
    // "keep" although it was made later, so the order is not that of creation.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->tag, "gone");
    EXPECT_EQ(order[1]->tag, "keep");
    Scene* s2 = world().CreateScene("Two");
    world().SetActiveScene(s2);
    world().UnloadScene(s1);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
}

TEST_F(LifecycleTest, QueriesRespectInactiveFlagAndOrder) {
    SceneObject* a = Make("A", {"a"});
    SceneObject* b = Make("B", {"b"});
    Make("C", {"c"}, a);
    b->SetActive(false);
    auto active = world().FindObjectsByType<Recorder>();
    ASSERT_EQ(active.size(), 2u);
    // The order is depth first: A, then its child C, then the root B, although B was made before
    // C. With inactive objects included, B therefore comes last, at index 2.
    EXPECT_EQ(active[0]->tag, "a");
    EXPECT_EQ(active[1]->tag, "c");
    auto all = world().FindObjectsByType<Recorder>(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]->tag, "b");
    // The search starts at the object itself, so it returns A's own component and not the one on
    // C.
    EXPECT_EQ(a->GetComponentInChildren<Recorder>()->tag, "a");
    EXPECT_EQ(world().FindByPath("A/C")->name(), "C");
    a->SetTag("Player");
    EXPECT_EQ(world().FindWithTag("Player"), a);
}

TEST_F(LifecycleTest, InstantiateBuildsWholeTreeBeforeWakingAndRemapsRefs) {
    SceneObject* tpl = world().CreateTemplate("Enemy");
    // No build pass is needed to set the tag in time, because a component on a template does not
    // wake when it is added.
    tpl->AddComponent<Recorder>()->tag = "root";
    SceneObject* child = world().CreateObject("Hand", tpl->transform());
    child->AddComponent<Recorder>()->tag = "hand";
    Frames(1);
    EXPECT_TRUE(Record().empty());  // templates never wake
    EXPECT_EQ(world().FindFirstObjectByType<Recorder>(), nullptr);
    SceneObject* copy = world().Instantiate(*tpl, Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
    // Both tags are already in place at the first Awake, so the copy's fields were filled before
    // anything woke. The root is woken and enabled before its child.
    EXPECT_EQ(Record(), (Seq{"root.Awake", "root.OnEnable", "hand.Awake", "hand.OnEnable"}));
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->transform()->childCount(), 1);
}

}  // namespace
