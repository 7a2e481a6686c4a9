// Engine frame costs against plain baselines measured in the same run (ratios printed at the end):
// - one frame of N components with Update vs a loop of virtual Update calls over N heap objects,
//   and how the per-component cost grows from 1,000 to 100,000 components;
// - routines that each wait one frame (all on one owner, or one owner each) vs bare coroutine
//   handles resumed in a loop;
// - a frame in which 10 objects are created and 10 destroyed among 1,000 vs a still frame;
// - tearing down a world of never-started components, per component, at 10,000 and 100,000;
// - a scene-wide query by type vs a walk over every object's components;
// - the memory of an empty scene object with its transform (bytes and allocations, counted by the
//   global allocator below).
#include <benchmark/benchmark.h>

#include <atomic>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Ratios.h"

namespace {
std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_allocatedBytes{0};
}  // namespace

// The heap of the whole process, counted; the deletes that go with it free what it took. Kept out
// of line, so that the compiler pairs each new with its delete and never sees malloc meet free.
[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_allocatedBytes.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace platform;

namespace {

class Ticker : public Behaviour {
    PLATFORM_OBJECT(Ticker, Behaviour)
public:
    int n = 0;

protected:
    void Update() override { ++n; }
};
void Ticker::Reflect(TypeBuilder<Ticker>&) {}
PLATFORM_REGISTER_TYPE(Ticker, "Bench.Ticker")

// No frame callbacks; owns routines that wait a frame at a time.
class Idle : public Behaviour {
    PLATFORM_OBJECT(Idle, Behaviour)
public:
    int n = 0;
    Routine Loop() {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    }
};
void Idle::Reflect(TypeBuilder<Idle>&) {}
PLATFORM_REGISTER_TYPE(Idle, "Bench.Idle")

// Creates `perFrame` objects (with a Ticker) each Update and destroys the oldest ones it made.
class Churn : public Behaviour {
    PLATFORM_OBJECT(Churn, Behaviour)
public:
    int perFrame = 10;
    std::vector<Ref<SceneObject>> made;
    size_t next = 0;

protected:
    void Update() override {
        for (int i = 0; i < perFrame; ++i) {
            SceneObject* o = world()->CreateObject("Made");
            o->AddComponent<Ticker>();
            made.push_back(o);
        }
        for (int i = 0; i < perFrame && next < made.size(); ++i) world()->Destroy(made[next++].get());
    }
};
void Churn::Reflect(TypeBuilder<Churn>&) {}
PLATFORM_REGISTER_TYPE(Churn, "Bench.Churn")

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
// Not inlined into the loop: the baseline makes a real call per object, as the engine does into
// game code that lives in another translation unit.
struct Plain : PlainBase {
    int n = 0;
    [[gnu::noinline]] void Update() override { ++n; }
};

void BM_FrameDispatch(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("T")->AddComponent<Ticker>();
    world.Frame();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<Plain>());
    for (auto _ : state)
        for (auto& p : items) p->Update();
    benchmark::DoNotOptimize(items.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000);

// All routines on one owner (range 1 == 0) or one owner each.
void BM_RoutineResume(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    const int n = static_cast<int>(state.range(0));
    if (state.range(1) == 0) {
        auto* owner = world.CreateObject("Owner")->AddComponent<Idle>();
        for (int i = 0; i < n; ++i) owner->StartRoutine(owner->Loop());
    } else {
        for (int i = 0; i < n; ++i) {
            auto* t = world.CreateObject("T")->AddComponent<Idle>();
            t->StartRoutine(t->Loop());
        }
    }
    world.Frame();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutineResume)->Args({10000, 0})->Args({10000, 1});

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
BENCHMARK(BM_BareCoroutineResume)->Arg(10000);

// 1,000 objects with a Ticker; range 1: objects created and destroyed per frame (0: a still frame).
void BM_FrameWithChurn(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("T")->AddComponent<Ticker>();
    auto* churn = world.CreateObject("Churn")->AddComponent<Churn>();
    churn->perFrame = static_cast<int>(state.range(1));
    for (int i = 0; i < 3; ++i) world.Frame();
    for (auto _ : state) world.Frame();
}
BENCHMARK(BM_FrameWithChurn)->Args({1000, 0})->Args({1000, 10});

// Tearing down a world whose components never started (no frame ran), timed per world.
void BM_TeardownUnstarted(benchmark::State& state) {
    Log::SetConsole(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        for (int i = 0; i < state.range(0); ++i) world->CreateObject("T")->AddComponent<Ticker>();
        state.ResumeTiming();
        world.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TeardownUnstarted)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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

// Memory of one more empty object in a scene that already has some: the bytes asked of the heap
// (counted by the operator new above) plus the engine's pooled blocks of the object and its
// transform (their sizes rounded up to the pools' 16-byte grain), and the calls to operator new.
void BM_EmptyObjectMemory(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject("Warm");
    world.Frame();
    constexpr int kCount = 4096;
    std::vector<SceneObject*> made;
    made.reserve(kCount);
    std::string name = "Empty";
    const size_t pooled = ((sizeof(SceneObject) + 15) / 16 + (sizeof(Transform) + 15) / 16) * 16;
    double bytes = 0, allocations = 0;
    for (auto _ : state) {
        made.clear();
        const size_t b0 = g_allocatedBytes.load(), a0 = g_allocations.load();
        for (int i = 0; i < kCount; ++i) made.push_back(world.CreateObject(name));
        bytes = static_cast<double>(g_allocatedBytes.load() - b0) / kCount + static_cast<double>(pooled);
        allocations = static_cast<double>(g_allocations.load() - a0) / kCount;
        state.PauseTiming();
        for (SceneObject* o : made) world.DestroyImmediate(o);
        world.Frame();
        state.ResumeTiming();
    }
    state.counters["bytes_per_object"] = bytes;
    state.counters["allocs_per_object"] = allocations;
    static bool noted = false;
    if (!noted) {
        noted = true;
        char line[200];
        std::snprintf(
            line, sizeof line,
            "empty scene object with its transform: %.0f bytes (%zu in pooled blocks), %.2f heap allocations",
            bytes, pooled, allocations);
        bench::Notes().push_back(line);
    }
}
BENCHMARK(BM_EmptyObjectMemory)->Iterations(20)->Repetitions(1);

[[maybe_unused]] const bool kRatios =
    bench::Ratio("frame of 10,000 Updates / virtual loop of 10,000", "BM_FrameDispatch/10000",
                 "BM_PlainVirtualLoop/10000") &&
    bench::Ratio("per-component frame cost, 100,000 / 1,000 components", "BM_FrameDispatch/100000",
                 "BM_FrameDispatch/1000", 1.0 / 100000, 1.0 / 1000) &&
    bench::Ratio("10,000 routines on one owner / 10,000 bare handles", "BM_RoutineResume/10000/0",
                 "BM_BareCoroutineResume/10000") &&
    bench::Ratio("10,000 routines, one owner each / 10,000 bare handles", "BM_RoutineResume/10000/1",
                 "BM_BareCoroutineResume/10000") &&
    bench::Ratio("frame with 10 created, 10 destroyed among 1,000 / still frame", "BM_FrameWithChurn/1000/10",
                 "BM_FrameWithChurn/1000/0") &&
    bench::Ratio("teardown per component, 100,000 / 10,000 never started", "BM_TeardownUnstarted/100000",
                 "BM_TeardownUnstarted/10000", 1.0 / 100000, 1.0 / 10000) &&
    bench::Ratio("query by type / walk over every object", "BM_FindObjectsByType/10000",
                 "BM_FindByWalkingEveryObject/10000");

}  // namespace

BENCH_MAIN()
