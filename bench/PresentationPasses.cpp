// Presentation costs against plain baselines measured in the same run:
// - one pass of the player visibility fixer over a player of N renderers (in a scene of other
//   objects, with a recording toggle to consult) vs a bare scan of the same renderers' flags;
// - a frame of N flying movers vs a frame of N components that do nothing in Update.
#include <benchmark/benchmark.h>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/LayerMask.h"
#include "Platform/Rendering/Renderer.h"
#include "Scripts/Presentation/MoveForward.h"
#include "Scripts/Presentation/PlayerCameraVisibilityFixer.h"
#include "Scripts/Presentation/RecordingModeToggle.h"

using namespace platform;

namespace {

class Still : public Behaviour {
    PLATFORM_OBJECT(Still, Behaviour)

protected:
    void Update() override {}
};
void Still::Reflect(TypeBuilder<Still>&) {}
PLATFORM_REGISTER_TYPE(Still, "Bench.Still")

SceneObject* FillPlayerScene(World& world, int renderers) {
    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 1, -10});
    cam->AddComponent<Camera>();
    for (int i = 0; i < 1000; ++i) world.CreateObject("Prop")->AddComponent<MeshRenderer>();
    SceneObject* player = world.CreateObject("Player");
    player->SetActive(false);
    for (int i = 0; i < renderers; ++i)
        world.CreateObject("Part", player->transform())->AddComponent<MeshRenderer>();
    world.CreateObject("Recording")->AddComponent<RecordingModeToggle>();
    return player;
}

void BM_VisibilityFixerPass(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    SceneObject* player = FillPlayerScene(world, static_cast<int>(state.range(0)));
    auto* fixer = player->AddComponent<PlayerCameraVisibilityFixer>();
    fixer->autoCheck = false;
    player->SetActive(true);
    world.Frame();
    for (auto _ : state) fixer->CheckAndFixNow();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisibilityFixerPass)->Arg(16)->Arg(256);

void BM_RendererFlagScan(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    SceneObject* player = FillPlayerScene(world, static_cast<int>(state.range(0)));
    player->SetActive(true);
    world.Frame();
    std::vector<Ref<Renderer>> list;
    for (Renderer* r : player->GetComponentsInChildren<Renderer>(true)) list.emplace_back(r);
    int mask = Camera::main()->cullingMask;
    for (auto _ : state) {
        int hits = 0;
        for (const Ref<Renderer>& ref : list) {
            Renderer* r = ref.get();
            if (r && r->enabled() && r->sceneObject()->activeInHierarchy() &&
                LayerMask::Contains(mask, r->sceneObject()->layer()) && r->isVisible())
                ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RendererFlagScan)->Arg(16)->Arg(256);

template <class C>
void MoverFrame(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto* c = world.CreateObject("Mover")->AddComponent<C>();
        if constexpr (std::is_same_v<C, MoveForward>) c->startDelay = 0.0f;
    }
    for (int i = 0; i < 20; ++i) world.Frame();  // past the delay and sampling: all flying
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_MoveForwardFrame(benchmark::State& state) {
    MoverFrame<MoveForward>(state);
}
void BM_StillFrame(benchmark::State& state) {
    MoverFrame<Still>(state);
}
BENCHMARK(BM_MoveForwardFrame)->Arg(1000);
BENCHMARK(BM_StillFrame)->Arg(1000);

}  // namespace
