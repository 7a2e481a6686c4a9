// A dialogue trigger's condition test, the cost every firing pays: a compiled, cached Lua
// condition run under the sandbox's limits, against the plain C API read of the same variable
// (the baseline: what the test costs without Lua running at all). Also the save string of a
// realistic state, written and applied, against copying that string. Each measured case prints
// its cost as a multiple of its baseline, timed in the same run ("x_baseline").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Dialogue/LuaSandbox.h"

using namespace platform;
using namespace platform::dialogue;

namespace {

const char* kGate = "Variable[\"WorldReady\"] == true";

// Nanoseconds per call of `f`, over enough calls to be stable.
template <class F>
double NsPerCall(F&& f, int calls) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / calls;
}

template <class F, class B>
void TimeAgainstBaseline(benchmark::State& state, F&& measured, B&& baseline, int calls) {
    const double base = NsPerCall(baseline, calls);
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) measured();
    auto t1 = std::chrono::steady_clock::now();
    const double own =
        std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(state.iterations());
    state.counters["x_baseline"] = base > 0 ? own / base : 0.0;
}

void BM_Condition_VariableRead_Baseline(benchmark::State& state) {
    LuaSandbox lua;
    lua.SetVariable("WorldReady", LuaValue(true));
    for (auto _ : state) benchmark::DoNotOptimize(lua.GetVariable("WorldReady").BoolOr(false));
}
BENCHMARK(BM_Condition_VariableRead_Baseline);

void BM_Condition_Evaluate(benchmark::State& state) {
    LuaSandbox lua;
    lua.SetVariable("WorldReady", LuaValue(true));
    if (!lua.Evaluate(kGate)) state.SkipWithError("the condition should hold");
    TimeAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(lua.Evaluate(kGate)); },
        [&] { benchmark::DoNotOptimize(lua.GetVariable("WorldReady").BoolOr(false)); }, 20000);
}
BENCHMARK(BM_Condition_Evaluate);

void BM_Condition_EvaluateQuestTest(benchmark::State& state) {
    LuaSandbox lua;
    lua.SetQuestState("TalkToTheBlacksmith", QuestState::Active);
    const char* text =
        "Quest[\"TalkToTheBlacksmith\"].State == \"active\" and Variable[\"WorldReady\"] ~= false";
    TimeAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(lua.Evaluate(text)); },
        [&] { benchmark::DoNotOptimize(lua.GetQuestState("TalkToTheBlacksmith")); }, 20000);
}
BENCHMARK(BM_Condition_EvaluateQuestTest);

struct Filled {
    std::unique_ptr<World> world;
    DialogueSystem* ds;
    std::string saved;
    Filled() {
        Log::SetConsole(false);
        world = std::make_unique<World>();
        ds = &world->Service<DialogueSystem>();
        for (int i = 0; i < 200; ++i) {
            ds->SetVariable("Flag" + std::to_string(i), LuaValue(i % 2 == 0));
            ds->SetVariable("Text" + std::to_string(i),
                            LuaValue("line \"" + std::to_string(i) + "\"\nGrüße"));
        }
        for (int i = 0; i < 50; ++i) ds->SetQuestState("Quest" + std::to_string(i), QuestState::Active);
        saved = ds->GetSaveData();
    }
    void CopySaved() const {
        std::string copy = saved;
        benchmark::DoNotOptimize(copy.data());
    }
};

void BM_SaveString_Copy_Baseline(benchmark::State& state) {
    Filled f;
    for (auto _ : state) f.CopySaved();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.saved.size()));
}
BENCHMARK(BM_SaveString_Copy_Baseline);

void BM_SaveString_Get(benchmark::State& state) {
    Filled f;
    TimeAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(f.ds->GetSaveData()); }, [&] { f.CopySaved(); }, 2000);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.saved.size()));
}
BENCHMARK(BM_SaveString_Get);

void BM_SaveString_Apply(benchmark::State& state) {
    Filled f;
    TimeAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(f.ds->ApplySaveData(f.saved)); }, [&] { f.CopySaved(); }, 2000);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.saved.size()));
}
BENCHMARK(BM_SaveString_Apply);

}  // namespace
