// Loading a scene file against parsing the same text with simdjson, measured in the same run:
// scenes of 1,000, 10,000 and 50,000 objects, each with a pose, a tag and one component with
// three fields. The counter "ratio" is the load time over the bare parse time; "ns/object" shows
// whether the load stays linear in the object count.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <string>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Scenes/SceneRegistry.h"

using namespace platform;

namespace {

std::string SceneText(int objects) {
    std::string s = "{\"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        if (i) s += ",\n";
        s += "  {\"name\": \"Crate " + std::to_string(i) + "\", \"tag\": \"Prop\", \"position\": [" +
             std::to_string(i % 100) + ", 0.5, " + std::to_string(i / 100) +
             "], \"rotation\": [0, 90, 0], \"components\": [{\"type\": \"ParticleSystem\", \"fields\": "
             "{\"emissionRate\": 5, \"maxParticles\": 100, \"loop\": false}}]}";
    }
    return s + "\n]}\n";
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_SceneLoadVsSimdjsonParse(benchmark::State& state) {
    Log::SetConsole(false);
    const int objects = static_cast<int>(state.range(0));
    const std::string text = SceneText(objects);
    SceneRegistry::RegisterSceneJson("BenchScene", text);
    simdjson::dom::parser parser;
    double load = 0, parse = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        simdjson::padded_string padded(text);
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
        auto t1 = std::chrono::steady_clock::now();
        {
            World world;
            auto t2 = std::chrono::steady_clock::now();
            AsyncOperationPtr op = world.Service<SceneManager>().LoadNow("BenchScene");
            auto t3 = std::chrono::steady_clock::now();
            if (op->failed()) state.SkipWithError("load failed");
            load += Seconds(t3 - t2);
            state.PauseTiming();  // the world's teardown is not part of the load
            world.Frame();        // started components leave the world faster
        }
        state.ResumeTiming();
        parse += Seconds(t1 - t0);
    }
    SceneRegistry::UnregisterScene("BenchScene");
    state.counters["ratio"] = load / parse;
    state.counters["ns/object"] = load * 1e9 / (static_cast<double>(state.iterations()) * objects);
    state.counters["parse ns/object"] = parse * 1e9 / (static_cast<double>(state.iterations()) * objects);
}
BENCHMARK(BM_SceneLoadVsSimdjsonParse)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
