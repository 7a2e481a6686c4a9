// Save file costs against baselines measured in the same run, on a scene of 10,000 saveable
// objects (one record each, a state of the player level's shape):
// - capture and write (`GameSaveManager::SaveGame`) vs the same atomic write of the same bytes;
// - read and restore (`GameSaveManager::LoadGame`) vs reading the file and parsing it with simdjson.
// Each iteration times both sides back to back; the counters give their means and the ratio.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/World.h"
#include "Platform/Files/Files.h"
#include "Platform/Scenes/SceneManager.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/LevelSystem/SaveablePlayerLevel.h"
#include "Scripts/SaveSystem/ISaveable.h"
#include "Scripts/SaveSystem/SaveID.h"

using namespace platform;

namespace {

class BenchSaveable : public Behaviour, public RPG::SaveSystem::ISaveable {
    PLATFORM_OBJECT(BenchSaveable, Behaviour)
public:
    // The player level's state record: the most common shape of a saved state.
    using State = SaveablePlayerLevel::State;
    State s;
    Value CaptureState() override { return RPG::SaveSystem::SaveStateRecord(s); }
    bool RestoreState(const Value& state) override {
        State read;
        if (!FromJson(state.AsString(), read)) return false;
        s = read;
        return true;
    }
};
void BenchSaveable::Reflect(TypeBuilder<BenchSaveable>&) {}
PLATFORM_REGISTER_TYPE(BenchSaveable, "Bench.BenchSaveable")

constexpr int kRecords = 10000;

// A world with the manager and the saveable objects; the data folder is a fresh temporary one.
struct SaveScene {
    std::string folder;
    World world;
    GameSaveManager* manager = nullptr;
    SaveScene() {
        Log::SetConsole(false);
        char tmpl[] = "/tmp/rpg-bench-XXXXXX";
        folder = mkdtemp(tmpl);
        Files::SetDataFolder(folder);
        world.CreateScene("Bench");
        SceneObject* systems = world.CreateObject("Systems");
        systems->SetActive(false);
        systems->AddComponent<GameSaveManager>();
        TypeOf<GameSaveManager>()
            ->FindField("autoLoadOnStart")
            ->set(systems->GetComponent<GameSaveManager>(), Value(false));
        systems->SetActive(true);
        manager = GameSaveManager::Instance();
        for (int i = 0; i < kRecords; ++i) {
            SceneObject* o = world.CreateObject("Crate " + std::to_string(i));
            o->AddComponent<RPG::SaveSystem::SaveID>();
            auto* b = o->AddComponent<BenchSaveable>();
            b->s = {1 + i % 100, i * 7, 100 + i};
        }
        world.Frame();
    }
    ~SaveScene() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        Files::SetDataFolder("");
    }
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void Report(benchmark::State& state, double measured, double baseline) {
    const double n = static_cast<double>(state.iterations());
    state.counters["measured_ms"] = measured / n * 1e3;
    state.counters["baseline_ms"] = baseline / n * 1e3;
    state.counters["ratio"] = baseline > 0 ? measured / baseline : 0;
}

void BM_CaptureAndWriteVsAtomicWrite(benchmark::State& state) {
    SaveScene scene;
    scene.manager->SaveGame();
    const std::string bytes = *Files::ReadText("save.json");
    double measured = 0, baseline = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        scene.manager->SaveGame();
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Files::WriteText("baseline.json", bytes));
        auto t2 = std::chrono::steady_clock::now();
        measured += Seconds(t1 - t0);
        baseline += Seconds(t2 - t1);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    Report(state, measured, baseline);
}
BENCHMARK(BM_CaptureAndWriteVsAtomicWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ReadAndRestoreVsSimdjsonParse(benchmark::State& state) {
    SaveScene scene;
    scene.manager->SaveGame();
    const std::string path = *Files::PathOf("save.json");
    simdjson::dom::parser parser;
    double measured = 0, baseline = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        scene.manager->LoadGame();
        auto t1 = std::chrono::steady_clock::now();
        simdjson::padded_string text;
        if (simdjson::padded_string::load(path).get(text)) state.SkipWithError("cannot read the save");
        simdjson::dom::element doc;
        if (parser.parse(text).get(doc)) state.SkipWithError("cannot parse the save");
        benchmark::DoNotOptimize(doc);
        auto t2 = std::chrono::steady_clock::now();
        measured += Seconds(t1 - t0);
        baseline += Seconds(t2 - t1);
        state.PauseTiming();
        scene.world.Frame();  // the inventory reload of the restore ends
        scene.world.Frame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    Report(state, measured, baseline);
}
BENCHMARK(BM_ReadAndRestoreVsSimdjsonParse)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
