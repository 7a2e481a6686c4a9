// Talking-face costs per frame against a baseline measured in the same run:
// - N speaking blend-shape faces (voice measured, six weights written) vs the same N characters
//   with their voices playing and no face component;
// - N bone-rigged heads (jaw, lids, eyes, head written late in the frame) vs the same baseline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Rendering/Mesh.h"
#include "Platform/Rendering/SkinnedMeshRenderer.h"
#include "Scripts/Presentation/BlendShapeSpeechFaceController.h"
#include "Scripts/Presentation/BoneJaliController.h"

using namespace platform;

namespace {

enum class Rig { None, BlendShapes, Bones };

std::shared_ptr<AudioClip> Voice() {
    std::vector<float> s(16000);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.05f * std::sin(static_cast<float>(i) * 0.2f);
    return AudioClip::Create("BenchVoice", 16000, {s});
}

void Populate(World& world, int n, Rig rig) {
    std::shared_ptr<AudioClip> voice = Voice();
    std::shared_ptr<Mesh> mesh = Mesh::Create(
        "BenchFace", {"Close_Eyes", "Close_Mouth", "Open_Mouth", "Smile", "Sad_Brows", "Evil_Brows"});
    for (int i = 0; i < n; ++i) {
        SceneObject* o = world.CreateObject("Talker");
        auto* source = o->AddComponent<AudioSource>();
        source->loop = true;
        source->clip = voice;
        source->Play();
        SceneObject* head = world.CreateObject("Head", o->transform());
        head->AddComponent<SkinnedMeshRenderer>()->sharedMesh = mesh;
        if (rig == Rig::BlendShapes) {
            o->AddComponent<BlendShapeSpeechFaceController>()->audioSource = source;
        } else if (rig == Rig::Bones) {
            auto* c = o->AddComponent<BoneJaliController>();
            c->audioSource = source;
            c->headBone = head->transform();
            for (auto* bone : {&c->jawBone, &c->eyelidTopL, &c->eyelidTopR, &c->eyeControlL, &c->eyeControlR})
                *bone = world.CreateObject("Bone", head->transform())->transform();
        }
    }
    world.Frame();
}

void Run(benchmark::State& state, Rig rig) {
    Log::SetConsole(false);
    World world;
    Populate(world, static_cast<int>(state.range(0)), rig);
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VoicesOnlyBaseline(benchmark::State& state) {
    Run(state, Rig::None);
}
void BM_BlendShapeFaces(benchmark::State& state) {
    Run(state, Rig::BlendShapes);
}
void BM_BoneRigs(benchmark::State& state) {
    Run(state, Rig::Bones);
}
BENCHMARK(BM_VoicesOnlyBaseline)->Arg(100)->Arg(1000);
BENCHMARK(BM_BlendShapeFaces)->Arg(100)->Arg(1000);
BENCHMARK(BM_BoneRigs)->Arg(100)->Arg(1000);

}  // namespace
