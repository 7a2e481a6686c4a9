// Trigger pairs across frames: enter, stay and exit to both objects in scene order, the end of a
// pair through destruction, disabling and deactivation, and nothing while the time scale is 0.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "Platform/Core/World.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/CharacterController.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/SphereCollider.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Records "<object>.<Enter|Stay|Exit>(<other collider's object or null>)"; may act on a callback.
// With `pairs` set it notes instead which colliders it is in (enter or stay) with this step.
class TriggerLog : public Behaviour {
    PLATFORM_OBJECT(TriggerLog, Behaviour)
public:
    bool logStay = true;
    bool destroySelfOnStay = false;
    Vector3 jumpOnEnter{0, 0, 0};
    bool jump = false;
    std::set<std::pair<std::string, std::string>>* pairs = nullptr;

protected:
    void Note(const char* phase, Collider* other) {
        Record().push_back(name() + "." + phase + "(" + (other ? other->name() : std::string("null")) + ")");
    }
    void OnTriggerEnter(Collider* other) override {
        if (pairs) {
            pairs->insert({name(), other->name()});
            return;
        }
        Note("Enter", other);
        if (jump) {
            transform()->SetPosition(jumpOnEnter);
            Physics::SyncTransforms();
        }
    }
    void OnTriggerStay(Collider* other) override {
        if (pairs) {
            pairs->insert({name(), other->name()});
            return;
        }
        if (logStay) Note("Stay", other);
        if (destroySelfOnStay) world()->Destroy(sceneObject());
    }
    void OnTriggerExit(Collider* other) override { Note("Exit", other); }
};

void TriggerLog::Reflect(TypeBuilder<TriggerLog>&) {}
PLATFORM_REGISTER_TYPE(TriggerLog, "Tests.TriggerLog")

using Seq = std::vector<std::string>;

class TriggerTest : public testing_support::TestWorld {
protected:
    // A 4 m trigger cube at the origin.
    SceneObject* Zone(const std::string& name = "Zone", Vector3 at = {0, 0, 0}) {
        SceneObject* o = world().CreateObject(name);
        o->transform()->SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({4, 4, 4});
        box->SetIsTrigger(true);
        o->AddComponent<TriggerLog>();
        return o;
    }
    template <class C = SphereCollider>
    SceneObject* Mover(const std::string& name, Vector3 at) {
        SceneObject* o = world().CreateObject(name);
        o->transform()->SetPosition(at);
        o->AddComponent<C>();
        o->AddComponent<TriggerLog>();
        return o;
    }
    Seq Step(int n = 1) {
        Record().clear();
        Frames(n);
        return Record();
    }
};

TEST_F(TriggerTest, EnterStayExitAcrossFramesToBothObjectsInSceneOrder) {
    SceneObject* zone = Zone();
    SceneObject* a = Mover("A", {0, 10, 0});
    SceneObject* b = Mover<CharacterController>("B", {0, 10, 5});
    EXPECT_EQ(Step(), Seq{});
    a->transform()->SetPosition({1, 0, 0});
    b->transform()->SetPosition({0, 0, 1});
    EXPECT_EQ(Step(), (Seq{"Zone.Enter(A)", "Zone.Enter(B)", "A.Enter(Zone)", "B.Enter(Zone)"}));
    EXPECT_EQ(Step(), (Seq{"Zone.Stay(A)", "Zone.Stay(B)", "A.Stay(Zone)", "B.Stay(Zone)"}));
    // A leaves while B stays: for the zone the exit comes before the stay.
    a->transform()->SetPosition({10, 0, 0});
    EXPECT_EQ(Step(), (Seq{"Zone.Exit(A)", "Zone.Stay(B)", "A.Exit(Zone)", "B.Stay(Zone)"}));
    EXPECT_EQ(world().Service<PhysicsWorld>().pairCount(), 1u);
    // In and out again between two steps: no event at all.
    a->transform()->SetPosition({0, 0, 0});
    a->transform()->SetPosition({10, 0, 0});
    b->GetComponent<TriggerLog>()->logStay = false;
    zone->GetComponent<TriggerLog>()->logStay = false;
    EXPECT_EQ(Step(3), Seq{});
}

TEST_F(TriggerTest, OnlyTriggerAgainstSolidPairsAndNoRigidBodyIsNeeded) {
    Zone("Zone");
    Zone("Other", {1, 0, 0});  // overlapping trigger: triggers never pair with triggers
    SceneObject* self = Zone("Self", {20, 0, 0});
    self->AddComponent<SphereCollider>();  // a solid collider on the trigger's own object: no pair
    SceneObject* body = world().CreateObject("Body");
    body->AddComponent<Rigidbody>();
    body->transform()->SetPosition({-20, 0, 0});
    auto* bodyTrigger = body->AddComponent<BoxCollider>();
    bodyTrigger->SetIsTrigger(true);
    SceneObject* limb = world().CreateObject("Limb", body->transform());
    limb->AddComponent<SphereCollider>();  // same rigid body as the trigger: no pair
    EXPECT_EQ(Step(2), Seq{});
    EXPECT_EQ(world().Service<PhysicsWorld>().pairCount(), 0u);
}

TEST_F(TriggerTest, DestructionDuringAStayEndsThePairWithAnExitAndNoDanglingCollider) {
    Zone();
    SceneObject* a = Mover("A", {0, 0, 0});
    EXPECT_EQ(Step(), (Seq{"Zone.Enter(A)", "A.Enter(Zone)"}));
    a->GetComponent<TriggerLog>()->destroySelfOnStay = true;
    Ref<SceneObject> ref = a;
    // A destroys itself in its stay; it is torn down at the end of this frame.
    EXPECT_EQ(Step(), (Seq{"Zone.Stay(A)", "A.Stay(Zone)"}));
    EXPECT_FALSE(ref);
    // The zone learns at the next step; the collider is gone, so the other side is null.
    EXPECT_EQ(Step(), Seq{"Zone.Exit(null)"});
    EXPECT_EQ(Step(2), Seq{});
    EXPECT_EQ(world().Service<PhysicsWorld>().pairCount(), 0u);
}

TEST_F(TriggerTest, DestroyingTheTriggerInItsOwnStayTellsTheOtherSide) {
    SceneObject* zone = Zone();
    Mover("A", {0, 0, 0});
    Step();
    zone->GetComponent<TriggerLog>()->destroySelfOnStay = true;
    // Zone is marked during its own stay: A, later in scene order, still gets its stay this step.
    EXPECT_EQ(Step(), (Seq{"Zone.Stay(A)", "A.Stay(Zone)"}));
    EXPECT_EQ(Step(), Seq{"A.Exit(null)"});
}

TEST_F(TriggerTest, DisablingOrDeactivatingEndsThePairAtTheNextStep) {
    SceneObject* zone = Zone();
    SceneObject* a = Mover("A", {0, 0, 0});
    zone->GetComponent<TriggerLog>()->logStay = false;
    a->GetComponent<TriggerLog>()->logStay = false;
    Step();
    // A disabled collider still exists: the exit names it.
    a->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(Step(), (Seq{"Zone.Exit(A)", "A.Exit(Zone)"}));
    a->GetComponent<SphereCollider>()->SetEnabled(true);
    EXPECT_EQ(Step(), (Seq{"Zone.Enter(A)", "A.Enter(Zone)"}));
    // An inactive object's behaviours get nothing; the zone gets its exit.
    a->SetActive(false);
    EXPECT_EQ(Step(), Seq{"Zone.Exit(A)"});
    a->SetActive(true);
    EXPECT_EQ(Step(), (Seq{"Zone.Enter(A)", "A.Enter(Zone)"}));
}

TEST_F(TriggerTest, NothingHappensWhileTheTimeScaleIsZero) {
    Zone();
    SceneObject* a = Mover("A", {10, 0, 0});
    a->GetComponent<TriggerLog>()->logStay = false;
    world().SetTimeScale(0);
    a->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Step(3), Seq{});
    world().SetTimeScale(1);
    EXPECT_EQ(Step(), (Seq{"Zone.Enter(A)", "A.Enter(Zone)"}));
    world().SetTimeScale(0);
    world().Destroy(a);
    EXPECT_EQ(Step(3), Seq{});
    world().SetTimeScale(1);
    EXPECT_EQ(Step(), Seq{"Zone.Exit(null)"});
}

TEST_F(TriggerTest, ATeleportInsideEnterIsSeenByQueriesAtOnceAndByTheNextStep) {
    Zone();
    SceneObject* a = Mover("A", {0, 0, 0});
    auto* log = a->GetComponent<TriggerLog>();
    log->jump = true;
    log->jumpOnEnter = {50, 0, 0};
    log->logStay = false;
    EXPECT_EQ(Step(), (Seq{"Zone.Enter(A)", "A.Enter(Zone)"}));
    // Right after the callbacks the collider already stands at the new place.
    auto found = Physics::OverlapSphere({50, 0, 0}, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name(), "A");
    EXPECT_EQ(Step(), (Seq{"Zone.Exit(A)", "A.Exit(Zone)"}));
}

// Many spheres wandering, jumping, switched off and on, flipped between trigger and solid and
// carried by bodies: after every step the pairs are exactly those whose spheres overlap now, by
// the rules (one trigger and one solid, other objects, other bodies), however little moved.
TEST_F(TriggerTest, PairsAlwaysMatchTheOverlapsOfTheMomentWhateverMovedOrNot) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> u(-6.0f, 6.0f), step(-0.3f, 0.3f), unit(0.0f, 1.0f);
    std::set<std::pair<std::string, std::string>> seen;
    struct Ball {
        SceneObject* object;
        SphereCollider* collider;
    };
    std::vector<Ball> balls;
    std::vector<SceneObject*> carriers;
    for (int i = 0; i < 3; ++i) {
        SceneObject* c = world().CreateObject("Carrier" + std::to_string(i));
        c->transform()->SetPosition({u(rng), 0, u(rng)});
        carriers.push_back(c);
    }
    for (int i = 0; i < 40; ++i) {
        SceneObject* o = world().CreateObject("Ball" + std::to_string(i));
        o->transform()->SetPosition({u(rng), u(rng) * 0.2f, u(rng)});
        auto* c = o->AddComponent<SphereCollider>();
        c->SetRadius(0.4f + unit(rng));
        c->SetIsTrigger(i % 3 == 0);
        o->AddComponent<TriggerLog>()->pairs = &seen;
        balls.push_back({o, c});
    }
    int overlapsSeen = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (Ball& b : balls) {
            const float r = unit(rng);
            Transform* t = b.object->transform();
            if (r < 0.3f) {
                t->SetPosition(t->position() + Vector3(step(rng), 0, step(rng)));
            } else if (r < 0.32f) {
                t->SetPosition({u(rng), 0, u(rng)});
            } else if (r < 0.335f) {
                b.collider->SetEnabled(!b.collider->enabled());
            } else if (r < 0.345f) {
                b.collider->SetIsTrigger(!b.collider->isTrigger());
            } else if (r < 0.375f) {
                // Onto a carrier, close to its other balls, or back to the root.
                SceneObject* c = carriers[static_cast<size_t>(frame) % carriers.size()];
                if (t->parent()) {
                    t->SetParent(nullptr, true);
                } else {
                    t->SetParent(c->transform(), false);
                    t->SetLocalPosition({step(rng), 0, step(rng)});
                }
            }
        }
        if (frame % 37 == 5) {
            // A body appears on a carrier or goes, and a carrier moves: its balls move with it.
            SceneObject* c = carriers[static_cast<size_t>(frame / 37) % carriers.size()];
            if (Rigidbody* body = c->GetComponent<Rigidbody>())
                world().DestroyImmediate(body);
            else
                c->AddComponent<Rigidbody>();
            carriers[0]->transform()->SetPosition(carriers[0]->transform()->position() + Vector3(0.5f, 0, 0));
        }
        seen.clear();
        Frames(1);
        std::set<std::pair<std::string, std::string>> expected;
        for (const Ball& a : balls)
            for (const Ball& b : balls) {
                if (&a == &b || !a.collider->enabled() || !b.collider->enabled()) continue;
                if (a.collider->isTrigger() == b.collider->isTrigger()) continue;
                Rigidbody* ra = a.collider->attachedRigidbody();
                if (ra && ra == b.collider->attachedRigidbody()) continue;
                const float gap =
                    glm::length(a.object->transform()->position() - b.object->transform()->position()) -
                    a.collider->radius() - b.collider->radius();
                if (std::abs(gap) < 1e-3f) {  // too close to call in floats: take what the step said
                    if (seen.count({a.object->name(), b.object->name()}))
                        expected.insert({a.object->name(), b.object->name()});
                    continue;
                }
                if (gap < 0) expected.insert({a.object->name(), b.object->name()});
            }
        ASSERT_EQ(seen, expected) << "frame " << frame;
        overlapsSeen += static_cast<int>(seen.size());
    }
    EXPECT_GT(overlapsSeen, 1000);
}

}  // namespace
