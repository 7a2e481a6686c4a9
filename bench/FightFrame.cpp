// A frame of the story world ("Game" as shipped) with the fight under way against a frame of the
// same world at rest, measured in the same run (the ratio is printed at the end):
// - at rest: the first waves stand in their camps, out of sight of the player at the start;
// - fight: the player has walked up to the north camp and holds the attack key; the enemies in
//   sight stand round it biting, and every swing hits them through the sword's hit box, the damage
//   receivers and the enemy-AI damage interface. Enemies and player are given health enough to
//   last the whole measurement, so the fight never ends while it is timed.
// Target: the fight frame within 1.5x of the frame at rest.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Brakken/Stats.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Files/Files.h"
#include "Platform/Foemind/Agent.h"
#include "Platform/Input/InputService.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Scenes/SceneManager.h"
#include "Ratios.h"

using namespace platform;

namespace {

struct StoryWorld {
    std::string folder;
    std::unique_ptr<World> world;

    explicit StoryWorld(bool fight) {
        Log::SetConsole(false);
        char tmpl[] = "/tmp/rpg-bench-XXXXXX";
        folder = mkdtemp(tmpl);
        Files::SetDataFolder(folder);
        world = std::make_unique<World>();
        Preferences::SetInt("GAME_DIFFICULTY", 1);  // Medium, as the main road plays it
        SceneManager::LoadFirstScene("Game");
        Run(2.0);  // the first waves are out
        if (!fight) return;
        for (foemind::Agent* a : foemind::Agent::FindAll()) a->UpdateHealth(1000000000, 1000000000);
        SceneObject* player = world->FindByPath("Player");
        if (auto health = player->GetComponent<brakken::Stats>()->GetStat("Health"))
            health->SetMinValue(-1.0e9f);
        InputService& input = world->Service<InputService>();
        input.SetKey(KeyCode::W, true);
        Run(3.5);
        input.SetKey(KeyCode::W, false);
        input.SetKey(KeyCode::J, true);
        Run(5.0);  // the camp has come and stands round the player
    }
    ~StoryWorld() {
        world.reset();
        std::filesystem::remove_all(folder);
    }
    void Run(double seconds) {
        for (double t = 0; t<seconds; t += world->time().deltaTime> 0 ? world->time().deltaTime : 1.0 / 64)
            world->Frame();
    }
};

void Frames(benchmark::State& state, bool fight) {
    StoryWorld story(fight);
    int hitsBefore = story.world->FindByPath("Player")->GetComponent<brakken::DamageReceiver>()->HitsTaken();
    for (auto _ : state) story.world->Frame();
    int chasing = 0;
    for (foemind::Agent* a : foemind::Agent::FindAll()) chasing += a->IsChasing() ? 1 : 0;
    state.counters["chasing"] = chasing;
    state.counters["bites"] =
        story.world->FindByPath("Player")->GetComponent<brakken::DamageReceiver>()->HitsTaken() - hitsBefore;
}

void BM_StoryFrameAtRest(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_StoryFrameAtRest);

void BM_StoryFrameFighting(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_StoryFrameFighting);

[[maybe_unused]] const bool kPairs =
    bench::Ratio("story-world frame, fight under way / at rest (target <= 1.5)", "BM_StoryFrameFighting",
                 "BM_StoryFrameAtRest");

}  // namespace

BENCH_MAIN()
