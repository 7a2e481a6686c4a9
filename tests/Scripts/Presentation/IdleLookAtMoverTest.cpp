// NPC idles (timeline of scripted draws, cross-fade duration, the repeat rule), look-at yaw with
// the Euler round trip, the mover's launch sequence, and the random child set.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Animation/Animator.h"
#include "Platform/Random/Random.h"
#include "Scripts/Presentation/LookAtPlayerYOnly.h"
#include "Scripts/Presentation/MoveForward.h"
#include "Scripts/Presentation/RandomChildActivator.h"
#include "Scripts/Presentation/RandomNPCAnimationPlayer.h"
#include "Support/RandomHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::PickValue;

namespace {

constexpr double kStep = 1.0 / 64.0;

class IdleTest : public testing_support::TestWorld {
protected:
    // An inactive NPC whose idle player is set up and woken only when `Start` activates it, so the
    // first draws come from the test's script.
    RandomNPCAnimationPlayer* MakeNpc(std::vector<AnimatorState> states, std::vector<std::string> names) {
        npc = world().CreateObject("Npc");
        npc->SetActive(false);
        anim = npc->AddComponent<Animator>();
        anim->states = std::move(states);
        idle = npc->AddComponent<RandomNPCAnimationPlayer>();
        idle->animator = anim;
        idle->animationStates = std::move(names);
        return idle;
    }
    // Frames until `until` seconds of game time, noting when the current state changes.
    std::vector<std::pair<double, std::string>> Watch(double until) {
        std::vector<std::pair<double, std::string>> changes;
        std::string last = anim->GetCurrentAnimatorStateInfo(0).name;
        while (world().time().time < until) {
            Frames(1);
            std::string now = anim->GetCurrentAnimatorStateInfo(0).name;
            if (now != last) changes.emplace_back(world().time().time, now);
            last = now;
        }
        return changes;
    }
    SceneObject* npc = nullptr;
    Animator* anim = nullptr;
    RandomNPCAnimationPlayer* idle = nullptr;
};

TEST_F(IdleTest, StaggerThenIntervalThenACrossFadeOfTheNormalizedDuration) {
    MakeNpc({{"A", 1.0f}, {"B", 2.0f}}, {"A", "B"});
    idle->playInterval = {1.0f, 3.0f};
    idle->waitForAnimationToFinish = false;
    // Stagger 0.6 s, interval 1 s, pick B; interval 3 s, pick A.
    ScriptRandom({0.5f, 0.0f, PickValue(1, 0, 2), 1.0f, PickValue(0, 0, 2)});
    npc->SetActive(true);
    Seconds(1.59);
    EXPECT_FALSE(anim->IsInTransition(0));
    Seconds(1.625 - world().time().time);
    ASSERT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "B");
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "A");  // the old state names the fade
    // 0.15 of A's one-second length.
    Seconds(0.12);
    EXPECT_TRUE(anim->IsInTransition(0));
    Seconds(0.05);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "B");
    EXPECT_EQ(idle->LastIndex(), 1);
    // The next fade comes 3 s after the first (no wait for the animation).
    Seconds(1.61 + 2.95 - world().time().time);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "B");
    Seconds(0.1);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "A");
}

TEST_F(IdleTest, WaitingForTheAnimationUsesAtLeastATenthOfASecond) {
    MakeNpc({{"A", 0.05f}, {"B", 0.05f}}, {"A", "B"});
    idle->playInterval = {1.0f, 1.0f};
    idle->crossFade = 0.0f;
    ScriptRandom({0.0f, 0.5f, PickValue(1, 0, 2), 0.5f, PickValue(0, 0, 2)});
    npc->SetActive(true);
    auto changes = Watch(2.3);
    ASSERT_EQ(changes.size(), 2u);
    // Stagger 0 (one frame), interval 1 s.
    EXPECT_NEAR(changes[0].first, kStep + 1.0, kStep);
    EXPECT_EQ(changes[0].second, "B");
    // One frame, 0.9 x max(0.05, 0.1) = 0.09 s, then the next interval.
    EXPECT_NEAR(changes[1].first, changes[0].first + kStep + 0.09 + 1.0, kStep);
    EXPECT_EQ(changes[1].second, "A");
}

TEST_F(IdleTest, TheRepeatRuleDrawsAtMostTenTimes) {
    struct Case {
        int states;
        bool avoid;
        int last;                // index chosen before (by a first pick), -1 for none
        std::vector<int> draws;  // scripted picks
        int want;
        size_t consumed;
    } cases[] = {
        {1, true, -1, {}, 0, 0},                                 // one state: no draw at all
        {2, true, 1, {1, 1, 1, 0}, 0, 4},                        // redrawn until it differs
        {2, true, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, 1, 10},  // the tenth draw stands
        {2, false, 1, {1, 0}, 1, 1},                             // repeats allowed: one draw
        {3, true, 2, {2, 2, 0}, 0, 3},
    };
    for (const Case& c : cases) {
        std::vector<AnimatorState> states;
        std::vector<std::string> names;
        for (int i = 0; i < c.states; ++i) {
            names.push_back(std::string(1, static_cast<char>('A' + i)));
            states.push_back({names.back(), 1.0f});
        }
        MakeNpc(states, names);
        idle->avoidRepeatingLast = c.avoid;
        idle->crossFade = 0.0f;
        ScriptRandom({0.0f});  // the stagger of the loop, drawn at activation
        npc->SetActive(true);
        if (c.last >= 0) {
            ScriptRandom({PickValue(c.last, 0, c.states)});
            idle->PlayRandomNow();
        }
        std::vector<float> script;
        for (int d : c.draws) script.push_back(PickValue(d, 0, c.states));
        ScriptRandom(script);
        idle->PlayRandomNow();
        EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, names[static_cast<size_t>(c.want)])
            << c.draws.size();
        EXPECT_EQ(script.size() - Random::ScriptRemaining(), c.consumed) << c.draws.size();
        Random::SetScript({});
        world().Destroy(npc);
        Frames(1);
    }
}

TEST_F(IdleTest, DisablingStopsTheLoopAndEnablingStaggersAgain) {
    MakeNpc({{"A", 1.0f}, {"B", 1.0f}}, {"A", "B"});
    idle->playInterval = {1.0f, 1.0f};
    idle->crossFade = 0.0f;
    idle->waitForAnimationToFinish = false;
    ScriptRandom({0.0f, 0.5f});
    npc->SetActive(true);
    Seconds(0.5);
    idle->SetEnabled(false);
    EXPECT_TRUE(Watch(3.0).empty());
    // A new stagger of 1.2 s, then the interval.
    ScriptRandom({1.0f, 0.5f, PickValue(1, 0, 2)});
    double enabledAt = world().time().time;
    idle->SetEnabled(true);
    auto changes = Watch(enabledAt + 2.5);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].first, enabledAt + 2.2, kStep);

    // Without an animator nothing draws and nothing plays.
    RandomNPCAnimationPlayer* lone =
        Spawn<RandomNPCAnimationPlayer>("Lone")->GetComponent<RandomNPCAnimationPlayer>();
    EXPECT_FALSE(lone->IsValid());
}

using LookAtTest = testing_support::TestWorld;

TEST_F(LookAtTest, OnlyTheYawTurnsAndPitchAndRollSurviveTheRoundTrip) {
    SceneObject* player = Spawn<>("Player");
    player->SetTag("Player");
    struct Case {
        Vector3 euler;
        Vector3 playerAt;
        float wantYaw;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 5}, 0.0f},      {{0, 30, 0}, {5, 0, 0}, 90.0f},
        {{10, 0, 5}, {5, 3, 5}, 45.0f},    {{-10, 200, -20}, {-5, 0, 0}, 270.0f},
        {{20, 0, 0}, {0, -2, -5}, 180.0f}, {{0, 0, 0}, {-1, 0, 1}, 315.0f},
    };
    for (const Case& c : cases) {
        player->transform()->SetPosition(c.playerAt);
        SceneObject* o = world().CreateObject("Looker");
        o->SetActive(false);
        o->transform()->SetEulerAngles(c.euler);
        Vector3 before = o->transform()->eulerAngles();
        o->AddComponent<LookAtPlayerYOnly>();
        o->SetActive(true);
        Vector3 after = o->transform()->eulerAngles();
        EXPECT_NEAR(after.x, before.x, 1e-3f) << c.euler.x;
        EXPECT_NEAR(after.z, before.z, 1e-3f) << c.euler.z;
        EXPECT_NEAR(std::fmod(after.y + 360.0f, 360.0f), c.wantYaw, 1e-3f)
            << c.playerAt.x << "," << c.playerAt.z;
        // The turned forward points at the player on the ground plane.
        Vector3 flat(c.playerAt.x, 0, c.playerAt.z);
        Vector3 fwd = o->transform()->forward();
        Vector3 fwdFlat = glm::normalize(Vector3(fwd.x, 0, fwd.z));
        EXPECT_NEAR(glm::dot(fwdFlat, glm::normalize(flat)), 1.0f, 1e-4f);
        world().Destroy(o);
    }
    EXPECT_NEAR(Vector3(350, 0, 0).x, QuatToEuler(EulerToQuat({-10, 0, 0})).x, 1e-3f);
    // Turned once per enable: moving the player changes nothing until the next enable.
    SceneObject* o = world().CreateObject("Once");
    o->AddComponent<LookAtPlayerYOnly>();
    float yaw = o->transform()->eulerAngles().y;
    player->transform()->SetPosition({5, 0, -5});
    Frames(2);
    EXPECT_NEAR(o->transform()->eulerAngles().y, yaw, 1e-4f);
}

TEST_F(LookAtTest, WithoutAPlayerNothingTurns) {
    SceneObject* o = world().CreateObject("Looker");
    o->SetActive(false);
    o->transform()->SetEulerAngles({10, 20, 30});
    Quaternion before = o->transform()->rotation();
    o->AddComponent<LookAtPlayerYOnly>();
    o->SetActive(true);
    EXPECT_EQ(o->transform()->rotation(), before);
}

class MoveForwardTest : public testing_support::TestWorld {
protected:
    MoveForward* MakeMover(Vector3 local, float parentYaw = 0.0f) {
        SceneObject* parent = world().CreateObject("Launcher");
        parent->transform()->SetEulerAngles({0, parentYaw, 0});
        mover = world().CreateObject("Bullet", parent->transform());
        mover->SetActive(false);
        mover->transform()->SetLocalPosition(local);
        auto* m = mover->AddComponent<MoveForward>();
        mover->SetActive(true);
        return m;
    }
    SceneObject* Player(Vector3 at) {
        SceneObject* p = Spawn<>("Player");
        p->SetTag("Player");
        p->transform()->SetPosition(at);
        return p;
    }
    SceneObject* mover = nullptr;
};

TEST_F(MoveForwardTest, WaitsThenSamplesThePlayerForATenthThenFliesStraightOn) {
    SceneObject* player = Player({10, 0, 0});
    MoveForward* m = MakeMover({0, 0, 0});
    Seconds(0.98);
    EXPECT_EQ(mover->transform()->position(), Vector3(0, 0, 0));
    EXPECT_FALSE(m->CanMove());
    Seconds(0.04);  // the sampling window has begun: heading for the player
    EXPECT_NEAR(m->MovementDirection().x, 1.0f, 1e-5f);
    EXPECT_GT(mover->transform()->position().x, 0.0f);
    Seconds(0.12);
    ASSERT_TRUE(m->CanMove());
    // After sampling the heading is kept, wherever the player goes.
    player->transform()->SetPosition({0, 0, -50});
    Vector3 p0 = mover->transform()->position();
    Seconds(1.0);
    Vector3 p1 = mover->transform()->position();
    EXPECT_NEAR(p1.x - p0.x, 5.0f, 0.1f);
    EXPECT_NEAR(p1.z, 0.0f, 1e-4f);
}

TEST_F(MoveForwardTest, HeadingWithoutAFlatOffsetOrWithoutAPlayer) {
    // Straight above (held still, so that the sampling moves do not make a flat offset).
    Player({0, 8, 0});
    MoveForward* m = MakeMover({0, 0, 0}, 90.0f);
    m->speed = 0.0f;
    Seconds(1.3);
    ASSERT_TRUE(m->CanMove());
    EXPECT_NEAR(glm::distance(m->MovementDirection(), Vector3(0, 0, 1)), 0.0f, 1e-5f);
    world().DestroyImmediate(world().FindWithTag("Player"));

    // No player: the parent's forward (turned 90 degrees: +x), after the delay.
    MoveForward* lone = MakeMover({0, 0, 0}, 90.0f);
    EXPECT_NEAR(lone->MovementDirection().x, 1.0f, 1e-5f);
    Seconds(0.9);
    EXPECT_FALSE(lone->CanMove());
    Seconds(0.2);
    EXPECT_TRUE(lone->CanMove());
}

TEST_F(MoveForwardTest, ReEnablingRestartsFromTheCapturedPoseWithOneRoutine) {
    Player({0, 0, 20});
    MoveForward* m = MakeMover({1, 2, 3});
    Seconds(2.0);
    ASSERT_GT(mover->transform()->localPosition().z, 3.5f);
    mover->transform()->SetLocalEulerAngles({0, 45, 0});
    // Disabled shortly after a re-enable, then enabled again: the earlier sequence must not
    // release the object before the new delay has run.
    m->SetEnabled(false);
    m->SetEnabled(true);
    EXPECT_EQ(mover->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(mover->transform()->localRotation(), Quaternion(1, 0, 0, 0));
    Seconds(0.5);
    m->SetEnabled(false);
    m->SetEnabled(true);
    Seconds(0.8);  // 1.3 s after the first re-enable, 0.8 s after the second
    EXPECT_FALSE(m->CanMove());
    EXPECT_EQ(mover->transform()->localPosition(), Vector3(1, 2, 3));
    Seconds(0.35);
    EXPECT_TRUE(m->CanMove());
}

using RandomChildActivatorTest = testing_support::TestWorld;

TEST_F(RandomChildActivatorTest, ExactlyOneExistingChildAfterEveryEnable) {
    SceneObject* set = world().CreateObject("Set");
    set->SetActive(false);
    std::vector<SceneObject*> kids;
    for (const char* n : {"A", "B", "C"}) kids.push_back(SpawnChild<>(set, n));
    auto* act = set->AddComponent<RandomChildActivator>();
    auto shown = [&] {
        std::string s;
        for (SceneObject* k : kids)
            if (k && k->activeSelf()) s += k->name();
        return s;
    };
    ScriptRandom({PickValue(1, 0, 3)});
    set->SetActive(true);
    EXPECT_EQ(shown(), "B");
    for (int pick : {0, 2, 2}) {
        act->SetEnabled(false);
        EXPECT_EQ(shown(), "");
        ScriptRandom({PickValue(pick, 0, 3)});
        act->SetEnabled(true);
        EXPECT_EQ(shown(), kids[static_cast<size_t>(pick)]->name());
    }
    // Children added later are not managed; destroyed ones are never picked.
    SceneObject* late = SpawnChild<>(set, "Late");
    world().DestroyImmediate(kids[0]);
    world().DestroyImmediate(kids[1]);
    kids.resize(1);
    kids[0] = set->transform()->Find("C")->sceneObject();
    act->SetEnabled(false);
    ScriptRandom({0.0f});
    act->SetEnabled(true);
    EXPECT_EQ(shown(), "C");
    EXPECT_TRUE(late->activeSelf());
    world().DestroyImmediate(kids[0]);
    act->SetEnabled(false);
    ScriptRandom({0.5f});
    act->SetEnabled(true);  // nothing left: no draw
    EXPECT_EQ(Random::ScriptRemaining(), 1u);
}

}  // namespace
