// Re-entrant destruction, the Start snapshot and path lookup with repeated names: the callback
// sequences the engine must keep when game code changes the world from inside its own callbacks.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Records its teardown callbacks and runs an optional action inside each.
class Dying : public Behaviour {
    PLATFORM_OBJECT(Dying, Behaviour)
public:
    std::string tag = "?";
    // May be left unset: each callback tests its action before calling it, since calling an empty
    // std::function throws.
    std::function<void()> onDisable;
    std::function<void()> onDestroy;

protected:
    void OnDisable() override {
        // Recorded before the action runs, so any callback set off by a nested destroy would show
        // up after this entry.
        Record().push_back(tag + ".OnDisable");
        if (onDisable) onDisable();
    }
    void OnDestroy() override {
        Record().push_back(tag + ".OnDestroy");
        if (onDestroy) onDestroy();
    }
};
void Dying::Reflect(TypeBuilder<Dying>&) {}
PLATFORM_REGISTER_TYPE(Dying, "Tests.Dying")

// Records Start; may enable another component inside it.
class Starter : public Behaviour {
    PLATFORM_OBJECT(Starter, Behaviour)
public:
    std::string tag = "?";
    // A Ref, so Start can test that the other component still exists before enabling it.
    Ref<Starter> enableInStart;

protected:
    void Start() override {
        // The frame number is part of the entry, so a test can tell in which frame a Start ran and
        // not just in what order.
        Record().push_back(tag + ".Start@" + std::to_string(world()->time().frameCount));
        if (Starter* s = enableInStart.get()) s->SetEnabled(true);
    }
};
void Starter::Reflect(TypeBuilder<Starter>&) {}
PLATFORM_REGISTER_TYPE(Starter, "Tests.Starter")

using Seq = std::vector<std::string>;

Dying* AddDying(SceneObject* o, std::string tag) {
    // The tag is set after the component may already have woken, which does no harm because Dying
    // records only its teardown.
    auto* d = o->AddComponent<Dying>();
    d->tag = std::move(tag);
    return d;
}

Starter* AddStarter(SceneObject* o, std::string tag) {
    auto* s = o->AddComponent<Starter>();
    s->tag = std::move(tag);
    return s;
}

class ReentrancyTest : public testing_support::TestWorld {};

TEST_F(ReentrancyTest, DestroyImmediateFromInsideATeardownDoesNothingMore) {
    struct Case {
        const char* name;
        // Builds the objects and returns what to destroy; the action goes into a callback.
        std::function<void(World&, SceneObject*& target)> build;
        Seq expected;
    };
    // In each case one tree is taken down in two passes: OnDisable for every component, children
    // before parents, then OnDestroy in the same order. The nested destroys must leave that
    // sequence unchanged.
    std::vector<Case> cases = {
        {"a child's OnDestroy destroys its parent",
         [](World& w, SceneObject*& target) {
             SceneObject* parent = w.CreateObject("Parent");
             AddDying(parent, "P");
             SceneObject* child = w.CreateObject("Child", parent->transform());
             // parent is captured by value because the local variable is gone when the callback
             // runs. w refers to the fixture's world, which is still there.
             AddDying(child, "C")->onDestroy = [&w, parent] { w.DestroyImmediate(parent); };
             target = parent;
         },
         {"C.OnDisable", "P.OnDisable", "C.OnDestroy", "P.OnDestroy"}},
        {"a child's OnDisable destroys itself and its parent",
         [](World& w, SceneObject*& target) {
             SceneObject* parent = w.CreateObject("Parent");
             AddDying(parent, "P");
             SceneObject* child = w.CreateObject("Child", parent->transform());
             // This runs in the first pass, before P has had OnDisable. If the nested calls
             // started a teardown of their own, C.OnDestroy would come before P.OnDisable.
             AddDying(child, "C")->onDisable = [&w, parent, child] {
                 w.DestroyImmediate(child);
                 w.DestroyImmediate(parent);
             };
             target = parent;
         },
         {"C.OnDisable", "P.OnDisable", "C.OnDestroy", "P.OnDestroy"}},
        {"a component's OnDestroy destroys its own object",
         [](World& w, SceneObject*& target) {
             SceneObject* o = w.CreateObject("Self");
             Dying* first = AddDying(o, "A");
             AddDying(o, "B");
             // When this runs, B has been disabled but has not had its OnDestroy, so a teardown
             // started again from here would show as a repeated B entry.
             first->onDestroy = [&w, o] { w.DestroyImmediate(o); };
             target = o;
         },
         {"A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record().clear();
        SceneObject* target = nullptr;
        c.build(world(), target);
        Ref<SceneObject> ref = target;
        world().DestroyImmediate(target);
        EXPECT_EQ(Record(), c.expected);
        EXPECT_FALSE(ref);
        Frames(2);  // nothing freed twice, nothing read after it was freed
    }
}

TEST_F(ReentrancyTest, ADestroyedComponentWhoseOnDestroyDestroysItsObjectIsTornDownOnce) {
    SceneObject* o = Spawn("Holder");
    Dying* a = AddDying(o, "A");
    AddDying(o, "B");
    // Here only component A is being destroyed, so the nested call is the first to destroy the
    // object and does take effect: B is torn down after A, and A's callbacks are not repeated.
    a->onDestroy = [this, o] { world().DestroyImmediate(o); };
    world().DestroyImmediate(a);
    EXPECT_EQ(Record(), (Seq{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
    Frames(2);
}

TEST_F(ReentrancyTest, ARootDestroyingAnotherRootWhileItsSceneUnloadsChangesNothing) {
    Scene* scene = world().CreateScene("Level");
    world().SetActiveScene(scene);
    SceneObject* first = Spawn("First");
    SceneObject* second = Spawn("Second");
    AddDying(first, "1")->onDestroy = [this, second] {
        world().DestroyImmediate(second);
        // second has not had its OnDestroy yet, so the pointer is still valid here. Both the
        // immediate and the delayed destroy are tried, and the frames at the end would carry out a
        // delayed one left in a queue.
        world().Destroy(second);
    };
    AddDying(second, "2")->onDisable = [this, first] { world().DestroyImmediate(first); };
    Ref<SceneObject> a = first, b = second;
    world().UnloadScene(scene);
    // Unloading disables both roots before it destroys either, so each of them reaches for the
    // other while the other is still being torn down.
    EXPECT_EQ(Record(), (Seq{"1.OnDisable", "2.OnDisable", "1.OnDestroy", "2.OnDestroy"}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    Frames(2);
}

TEST_F(ReentrancyTest, AComponentEnabledInsideAnotherStartStartsInTheNextFrame) {
    world().BeginBuild();
    SceneObject* o = world().CreateObject("Pair");
    Starter* a = AddStarter(o, "A");
    Starter* b = AddStarter(o, "B");
    world().EndBuild({o});
    // B is queued (it was enabled once) but is disabled when the frame begins.
    b->SetEnabled(false);
    a->enableInStart = b;
    Frames(2);
    // A's Start enables B during frame 1, after the set of components to start was fixed, so B
    // waits for frame 2. If B were picked up at once, the second entry would be "B.Start@1".
    EXPECT_EQ(Record(), (Seq{"A.Start@1", "B.Start@2"}));
}

TEST_F(ReentrancyTest, PathsWithRepeatedNamesFindTheFirstFullMatchDepthFirst) {
    // A has two children named B; only the second has a C. A second root named A has the D.
    SceneObject* a = Spawn("A");
    SpawnChild(a, "B");
    SceneObject* b2 = SpawnChild(a, "B");
    SceneObject* c = SpawnChild(b2, "C");
    SceneObject* a2 = Spawn("A");
    SceneObject* d = SpawnChild(SpawnChild(a2, "B"), "D");
    // The first B has no C, so the search has to back out of it and try the next child with the
    // same name.
    EXPECT_EQ(world().FindByPath("A/B/C"), c);
    // Neither B under the first A has a D, so the search goes on to the second root named A.
    EXPECT_EQ(world().FindByPath("A/B/D"), d);
    EXPECT_EQ(world().FindByPath("A/B"), a->transform()->GetChild(0)->sceneObject());
    // Find is relative to its transform, so the path leaves out "A". It also has to pass over the
    // first B.
    EXPECT_EQ(a->transform()->Find("B/C"), c->transform());
    EXPECT_EQ(world().FindByPath("A/B/E"), nullptr);
    EXPECT_TRUE(Click("A/B/D"));
}

}  // namespace
