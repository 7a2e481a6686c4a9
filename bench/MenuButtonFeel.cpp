// Menu button feel, run every frame for every button of a menu: a frame of N text buttons that
// carry `MenuTextButtonFX` (colour and scale easing toward their targets) against the same
// buttons without it, measured in the same run.
#include <benchmark/benchmark.h>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "Scripts/Shell/MenuTextButtonFX.h"

using namespace platform;

namespace {

void Menu(World& world, int buttons, bool feel) {
    for (int i = 0; i < buttons; ++i) {
        SceneObject* o = world.CreateObject("Button");
        o->AddComponent<Button>();
        o->AddComponent<Text>();
        if (feel) o->AddComponent<MenuTextButtonFX>();
    }
    world.Frame();
}

void BM_MenuFrameWithButtonFeel(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    Menu(world, static_cast<int>(state.range(0)), true);
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MenuFrameWithButtonFeel)->Arg(16)->Arg(1000);

void BM_MenuFrameBaselineWithoutFeel(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    Menu(world, static_cast<int>(state.range(0)), false);
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MenuFrameBaselineWithoutFeel)->Arg(16)->Arg(1000);

}  // namespace
