// Animator steps with clip events against the same steps without events, in one run:
// - the baseline: n animators on a looping clip without events, one 1/64 s step each;
// - the same clips carrying four events each (most steps pass none; one step in 32 fires one);
// - every step firing an event whose receiver is found by name on the animator's object.
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/Animation/Animator.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"

using namespace platform;

namespace {

class HitBox : public Behaviour {
    PLATFORM_OBJECT(HitBox, Behaviour)
public:
    int hits = 0;
    void Hit() { ++hits; }
};
void HitBox::Reflect(TypeBuilder<HitBox>& b) {
    b.Method("Hit", &HitBox::Hit);
}
PLATFORM_REGISTER_TYPE(HitBox, "Bench.HitBox")

std::vector<Animator*> MakeAnimators(World& world, int n, std::vector<AnimationEvent> events, float length) {
    std::vector<Animator*> out;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = world.CreateObject("A");
        o->AddComponent<HitBox>();
        auto* a = o->AddComponent<Animator>();
        a->states = {AnimatorState("Loop", length, true, 1.0f, events)};
        a->Play("Loop");
        out.push_back(a);
    }
    return out;
}

void Run(benchmark::State& state, std::vector<AnimationEvent> events, float length) {
    Log::SetConsole(false);
    World world;
    auto animators = MakeAnimators(world, static_cast<int>(state.range(0)), std::move(events), length);
    for (auto _ : state)
        for (Animator* a : animators) a->Advance(1.0f / 64.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AnimatorStepBaseline(benchmark::State& state) {
    Run(state, {}, 2.0f);
}
BENCHMARK(BM_AnimatorStepBaseline)->Arg(1000);

void BM_AnimatorStepWithEvents(benchmark::State& state) {
    Run(state, {{0.1f, "Hit"}, {0.6f, "Hit"}, {1.1f, "Hit"}, {1.6f, "Hit"}}, 2.0f);
}
BENCHMARK(BM_AnimatorStepWithEvents)->Arg(1000);

void BM_AnimatorStepFiringEveryStep(benchmark::State& state) {
    Run(state, {{0.0f, "Hit"}}, 1.0f / 64.0f);
}
BENCHMARK(BM_AnimatorStepFiringEveryStep)->Arg(1000);

}  // namespace
