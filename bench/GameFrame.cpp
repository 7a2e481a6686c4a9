// Frames of the story world ("Game", from Assets/Scenes) against baselines measured in the same run:
// - the main-road demo run whole through the runner (a fresh data folder and a fresh mesh cache
//   each time, as a new process has), as game seconds per wall second (the process's own start,
//   loading the libraries, is left out);
// - the frame in which "Game" activates (after a one-frame load from an empty scene) against a
//   steady frame of it, in time and in heap bytes (peak live bytes during the frame over those
//   live at its start);
// - a steady frame against its game code alone: the Update and LateUpdate calls of the same
//   components in the same order, with the engine's other steps off;
// - a steady frame with every collider copied nine more times (copies ride on the original's
//   object, 500 m apart, so they move and overlap as the originals do) against the plain one.
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/RecastAlloc.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Files/Files.h"
#include "Platform/Navigation/NavMeshCache.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Random/Random.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Scenes/SceneManager.h"
#include "Ratios.h"

namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

// Live heap bytes and their peak, for the memory figures: the engine's own allocations and those
// of the collision and navigation libraries (their allocators are pointed here in main).
[[gnu::noinline]] void* CountedAlloc(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) return nullptr;
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long live = g_live.fetch_add(size) + size;
    long long peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}
[[gnu::noinline]] void CountedFree(void* p) {
    if (!p) return;
    g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void* CountedAlignedAlloc(size_t n, int alignment) {
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<size_t>(std::max(alignment, 16)), n ? n : 1) != 0) return nullptr;
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long live = g_live.fetch_add(size) + size;
    long long peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}
void* CountedRecastAlloc(size_t n, rcAllocHint) {
    return CountedAlloc(n);
}
void* CountedDetourAlloc(size_t n, dtAllocHint) {
    return CountedAlloc(n);
}
void* CountedBulletAlloc(size_t n) {
    return CountedAlloc(n);
}
}  // namespace

// The library's operator delete frees with std::free, which matches this.
[[gnu::noinline]] void* operator new(std::size_t n) {
    if (void* p = CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedFree(p);
}

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A data folder of this process, emptied for every world. It lies in memory where the machine has
// such a folder: the saves flush their files to the disk, and on a shared machine the disk's
// flushes wait for everyone else's writes, which is not the game's time.
const std::string& FreshDataFolder() {
    static const std::string path =
        ((fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
         ("bench-game-" + std::to_string(::getpid())))
            .string();
    fs::remove_all(path);
    fs::create_directories(path);
    Files::SetDataFolder(path);
    Preferences::Load();
    return path;
}

struct Access : Component {
    static void CallUpdate(Component* c) { (c->*(&Access::Update))(); }
    static void CallLateUpdate(Component* c) { (c->*(&Access::LateUpdate))(); }
};

// The story world loaded from an empty scene, its first frame run.
struct GameWorld {
    std::unique_ptr<World> world;
    long long firstFramePeak = 0;
    double firstFrameSeconds = 0;

    GameWorld() {
        Log::SetConsole(false);
        FreshDataFolder();
        NavMeshCache::Clear();
        Random::InitState(Random::kDefaultSeed);
        world = std::make_unique<World>();
        // As the runner boots: the world services that outlive scenes come first.
        world->Service<dialogue::DialogueSystem>();
        auto& scenes = world->Service<SceneManager>();
        scenes.LoadNow("LoadingScene");
        world->Frame();
        // As the loading scene does it: the data loads with activation held, then activation is
        // allowed and the scene activates in the next frame, the one measured.
        AsyncOperationPtr op = scenes.LoadAsync("Game");
        op->allowSceneActivation = false;
        for (int i = 0; i < 20 && op->progress < 0.9f; ++i) world->Frame();
        op->allowSceneActivation = true;
        const long long before = g_live.load();
        g_peak.store(before);
        const auto t0 = std::chrono::steady_clock::now();
        world->Frame();
        const auto t1 = std::chrono::steady_clock::now();
        firstFramePeak = g_peak.load() - before;
        firstFrameSeconds = std::chrono::duration<double>(t1 - t0).count();
        if (!world->activeScene() || world->activeScene()->name() != "Game") std::abort();
    }
    void Warm(int frames) {
        for (int i = 0; i < frames; ++i) world->Frame();
    }
};

// Copies every collider nine times onto a child of its object, 500 m further along x each time.
void CopyColliders(World& world) {
    std::vector<Collider*> colliders = world.FindObjectsByType<Collider>();
    for (Collider* c : colliders) {
        const TypeInfo* type = c->GetType();
        for (int k = 1; k <= 9; ++k) {
            SceneObject* o = world.CreateObject(c->name() + " copy", c->transform());
            o->SetActive(false);
            o->SetLayer(c->sceneObject()->layer());
            o->transform()->SetLocalPosition({500.0f * static_cast<float>(k), 0, 0});
            Component* copy = o->AddComponent(type);
            RefRemap remap;
            for (const TypeInfo* t = type; t; t = t->base)
                for (const FieldInfo& f : t->fields)
                    if (f.copy) f.copy(copy, c, remap);
            o->SetActive(true);
        }
    }
}

// The game time the run's summary reports ("game time:     44.921875 s").
double g_mainRoadGameTime = 0;
double SummaryGameTime(const std::string& summary) {
    const size_t at = summary.find("game time:");
    if (at == std::string::npos) return 0;
    g_mainRoadGameTime = std::strtod(summary.c_str() + at + 10, nullptr);
    return g_mainRoadGameTime;
}

void BM_MainRoadRun(benchmark::State& state) {
    Log::SetConsole(false);
    double game = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunnerOptions options;
        options.dataDir = FreshDataFolder();
        options.scriptFile = Files::Join(Files::AssetsFolder(), "Demo/main-road.txt");
        options.quiet = true;
        options.console = false;
        NavMeshCache::Clear();
        Random::InitState(Random::kDefaultSeed);
        std::ostringstream out, err;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        GameRunner runner(options, out, err);
        const int code = runner.Run();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (code != 0) {
            std::fprintf(stderr, "%s%s\n", out.str().c_str(), err.str().c_str());
            state.SkipWithError("the main road failed");
            break;
        }
        game += SummaryGameTime(out.str());
    }
    state.counters["game s per wall s"] = game / wall;
}
BENCHMARK(BM_MainRoadRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The demo's game time (as its last run reported it) as a timed baseline: a run that took that
// long in wall time would be real time; the ratio printed is the run's speed over real time.
void BM_MainRoadGameTime(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(g_mainRoadGameTime);
}
BENCHMARK(BM_MainRoadGameTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GameFirstFrame(benchmark::State& state) {
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameWorld g;
        state.SetIterationTime(g.firstFrameSeconds);
        peak = std::max(peak, g.firstFramePeak);
        g.world.reset();
        state.ResumeTiming();
    }
    state.counters["peak bytes"] = static_cast<double>(peak);
    static bool noted = false;
    if (!noted) {
        noted = true;
        char line[160];
        std::snprintf(line, sizeof line, "first frame of Game: %.2f MiB peak heap over its start",
                      static_cast<double>(peak) / (1 << 20));
        bench::Notes().push_back(line);
    }
}
BENCHMARK(BM_GameFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

void SteadyFrames(benchmark::State& state, bool copies) {
    GameWorld g;
    if (copies) CopyColliders(*g.world);
    g.Warm(300);
    long long peak = 0;
    for (auto _ : state) {
        const long long before = g_live.load();
        g_peak.store(before);
        g.world->Frame();
        peak = std::max(peak, g_peak.load() - before);
    }
    if (!copies) {
        static bool noted = false;
        if (!noted) {
            noted = true;
            char line[160];
            std::snprintf(line, sizeof line, "steady frame of Game: %.3f MiB peak heap over its start",
                          static_cast<double>(peak) / (1 << 20));
            bench::Notes().push_back(line);
        }
    }
}
void BM_GameSteadyFrame(benchmark::State& state) {
    SteadyFrames(state, false);
}
BENCHMARK(BM_GameSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_GameSteadyFrameTenfoldColliders(benchmark::State& state) {
    SteadyFrames(state, true);
}
BENCHMARK(BM_GameSteadyFrameTenfoldColliders)->Unit(benchmark::kMicrosecond);

// The game code of a steady frame alone: the components the frame updates, in its order.
void BM_GameCodeAlone(benchmark::State& state) {
    GameWorld g;
    g.Warm(300);
    std::vector<Component*> updates, lates;
    for (Component* c : g.world->FindObjectsByType<Component>()) {
        if (!c->isStarted() || !c->isActiveAndEnabled()) continue;
        const uint32_t mask = c->GetType()->callbackMask;
        if (mask & kCallbackUpdate) updates.push_back(c);
        if (mask & kCallbackLateUpdate) lates.push_back(c);
    }
    for (auto _ : state) {
        for (Component* c : updates) Access::CallUpdate(c);
        for (Component* c : lates) Access::CallLateUpdate(c);
    }
    state.counters["components"] = static_cast<double>(updates.size() + lates.size());
}
BENCHMARK(BM_GameCodeAlone)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool kRatios =
    bench::Ratio("main road: game time / wall time (x real time)",
                 "BM_MainRoadGameTime/iterations:1/manual_time", "BM_MainRoadRun/iterations:3") &&
    bench::Ratio("first frame of Game / steady frame", "BM_GameFirstFrame/iterations:5/manual_time",
                 "BM_GameSteadyFrame") &&
    bench::Ratio("steady frame of Game / its game code alone", "BM_GameSteadyFrame", "BM_GameCodeAlone") &&
    bench::Ratio("steady frame with 10x the colliders and triggers / steady frame",
                 "BM_GameSteadyFrameTenfoldColliders", "BM_GameSteadyFrame");

}  // namespace

// As BENCH_MAIN(), with the libraries' allocators counted first.
int main(int argc, char** argv) {
    rcAllocSetCustom(CountedRecastAlloc, CountedFree);
    dtAllocSetCustom(CountedDetourAlloc, CountedFree);
    btAlignedAllocSetCustom(CountedBulletAlloc, CountedFree);
    btAlignedAllocSetCustomAligned(CountedAlignedAlloc, CountedFree);
    return bench::Main(argc, argv);
}
