// Particle systems: play on activation, emission over game time, stop, clear, children.
#include <gtest/gtest.h>

#include <limits>

#include "Platform/Particles/ParticleSystem.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

class ParticleSystemTest : public testing_support::TestWorld {};

TEST_F(ParticleSystemTest, PlaysOnActivationEmitsAndClears) {
    world().BeginBuild();
    SceneObject* o = world().CreateObject("Sparks");
    auto* p = o->AddComponent<ParticleSystem>();
    p->emissionRate = 64.0f;  // one particle per frame of the test clock
    p->startLifetime = 1.0f;
    world().EndBuild({o});
    EXPECT_TRUE(p->isPlaying());

    Frames(10);
    EXPECT_EQ(p->particleCount(), 10);
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isPlaying());  // clearing does not stop emission
    Frames(2);
    EXPECT_EQ(p->particleCount(), 2);

    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    Frames(2);
    EXPECT_EQ(p->particleCount(), 2);  // out already: they live on
    EXPECT_FALSE(p->isStopped());
    Frames(64);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());

    p->Play();
    world().SetTimeScale(0.0f);
    Frames(5);
    EXPECT_EQ(p->particleCount(), 0);  // game time stands still
    world().SetTimeScale(1.0f);

    o->SetActive(false);
    EXPECT_FALSE(p->isPlaying());
    p->Play();
    EXPECT_FALSE(p->isPlaying());  // not on an inactive object
    o->SetActive(true);
    EXPECT_TRUE(p->isPlaying());  // play on awake, again
}

TEST_F(ParticleSystemTest, NonLoopingSystemStopsAfterItsDuration) {
    auto* p = Spawn<ParticleSystem>("Burst")->GetComponent<ParticleSystem>();
    p->loop = false;
    p->duration = 0.5f;
    p->emissionRate = 64.0f;
    p->Stop();
    p->Clear();
    p->Play();
    Frames(31);
    EXPECT_TRUE(p->isPlaying());
    Frames(1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 32);
    p->Play();  // a stopped system starts again
    EXPECT_TRUE(p->isPlaying());
    EXPECT_FLOAT_EQ(p->time(), 0.0f);

    auto* looping = Spawn<ParticleSystem>("Smoke")->GetComponent<ParticleSystem>();
    looping->duration = 0.5f;
    Frames(48);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_FLOAT_EQ(looping->time(), 0.25f);
}

TEST_F(ParticleSystemTest, WithChildrenReachesDescendantSystems) {
    SceneObject* root = Spawn<ParticleSystem>("Effect");
    SceneObject* child = SpawnChild<ParticleSystem>(root, "Glow");
    SceneObject* off = SpawnChild<ParticleSystem>(root, "Off");
    auto* p = root->GetComponent<ParticleSystem>();
    auto* c = child->GetComponent<ParticleSystem>();
    auto* o = off->GetComponent<ParticleSystem>();
    off->SetActive(false);
    for (auto* s : {p, c}) s->emissionRate = 64.0f;
    Frames(4);
    EXPECT_EQ(c->particleCount(), 4);

    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_EQ(c->particleCount(), 0);
    p->Stop();
    EXPECT_FALSE(c->isPlaying());
    p->Play(false);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_FALSE(c->isPlaying());
    p->Play();
    EXPECT_TRUE(c->isPlaying());
    EXPECT_FALSE(o->isPlaying());  // inactive: skipped

    // Designer wiring calls Play and Clear without arguments.
    const MethodInfo* clear = TypeOf<ParticleSystem>()->FindMethod("Clear", 0);
    ASSERT_TRUE(clear);
    Frames(2);
    EXPECT_TRUE(clear->invoke(p, {}, nullptr));
    EXPECT_EQ(c->particleCount(), 0);
}

}  // namespace

// A rate far beyond what a frame can hold (a designer's typo) fills the system to its maximum in
// the first frame and costs no more than that; it used to spin for good.
TEST_F(ParticleSystemTest, HugeEmissionRateFillsToTheMaximumAtOnce) {
    for (float rate : {3e9f, 1e30f, std::numeric_limits<float>::infinity()}) {
        world().BeginBuild();
        SceneObject* o = world().CreateObject("Flood");
        auto* p = o->AddComponent<ParticleSystem>();
        p->emissionRate = rate;
        p->maxParticles = 500;
        world().EndBuild({o});
        Frames(2);
        EXPECT_EQ(p->particleCount(), 500) << rate;
        world().DestroyImmediate(o);
    }
}
