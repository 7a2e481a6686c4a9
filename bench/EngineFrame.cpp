// Engine frame costs against plain baselines measured in the same run:
// - Update dispatch of N components through World::Frame vs a plain loop of virtual calls;
// - routine resumption (one NextFrame wait per routine per frame) vs resuming bare coroutine handles;
// - a scene-wide query by type vs a walk over every object's components.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"

using namespace platform;

namespace {


class Ticker : public Behaviour {
    PLATFORM_OBJECT(Ticker, Behaviour)
public:
    int n = 0;
    Routine Loop() {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    }

protected:
    void Update() override { ++n; }
};
void Ticker::Reflect(TypeBuilder<Ticker>&) {}
PLATFORM_REGISTER_TYPE(Ticker, "Bench.Ticker")

class Idle : public Behaviour {
    PLATFORM_OBJECT(Idle, Behaviour)
};
void Idle::Reflect(TypeBuilder<Idle>&) {}
PLATFORM_REGISTER_TYPE(Idle, "Bench.Idle")

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct Plain : PlainBase {
    int n = 0;
    void Update() override { ++n; }
};

void BM_FrameDispatch(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("T")->AddComponent<Ticker>();
    world.Frame();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(10000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<Plain>());
    for (auto _ : state)
        for (auto& p : items) p->Update();
    benchmark::DoNotOptimize(items.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000);

void BM_RoutineResume(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto* t = world.CreateObject("T")->AddComponent<Idle>();
        (void)t;
    }
    auto* owner = world.CreateObject("Owner")->AddComponent<Ticker>();
    for (int i = 0; i < state.range(0); ++i) owner->StartRoutine(owner->Loop());
    world.Frame();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000);

struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};
Bare BareLoop(int* n) {
    for (;;) {
        ++*n;
        co_await std::suspend_always{};
    }
}

void BM_BareCoroutineResume(benchmark::State& state) {
    int n = 0;
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < state.range(0); ++i) handles.push_back(BareLoop(&n).h);
    for (auto _ : state)
        for (auto h : handles) h.resume();
    for (auto h : handles) h.destroy();
    benchmark::DoNotOptimize(n);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareCoroutineResume)->Arg(1000)->Arg(10000);

// n objects with an Idle component each, one in a hundred also with a Ticker.
void FillQueryScene(World& world, int n) {
    for (int i = 0; i < n; ++i) {
        SceneObject* o = world.CreateObject("O");
        o->AddComponent<Idle>();
        if (i % 100 == 0) o->AddComponent<Ticker>();
    }
    world.Frame();
}

void BM_FindObjectsByType(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    FillQueryScene(world, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(world.FindObjectsByType<Ticker>().size());
}
BENCHMARK(BM_FindObjectsByType)->Arg(10000);

void BM_FindByWalkingEveryObject(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    FillQueryScene(world, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<Ticker*> found;
        for (SceneObject* o : world.AllObjects(false))
            if (Ticker* t = o->GetComponent<Ticker>()) found.push_back(t);
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_FindByWalkingEveryObject)->Arg(10000);

}  // namespace
