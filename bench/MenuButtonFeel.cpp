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

// One frame of a menu of `state.range(0)` buttons, with or without the feel component.
void MenuFrame(benchmark::State& state, bool feel) {
    Log::SetConsole(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject* o = world.CreateObject("Button");
        o->AddComponent<Button>();
        o->AddComponent<Text>();
        if (feel) o->AddComponent<MenuTextButtonFX>();
    }
    world.Frame();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MenuFrameWithButtonFeel(benchmark::State& state) {
    MenuFrame(state, true);
}
BENCHMARK(BM_MenuFrameWithButtonFeel)->Arg(16)->Arg(1000);

void BM_MenuFrameBaselineWithoutFeel(benchmark::State& state) {
    MenuFrame(state, false);
}
BENCHMARK(BM_MenuFrameBaselineWithoutFeel)->Arg(16)->Arg(1000);

}  // namespace
