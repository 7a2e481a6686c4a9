/*
 * Runs a routine from OnEnable to OnDisable that keeps logging which renderers pass a coarse layer
 * and direction test. CheckLoop checks first and then waits, and each check reads the projector,
 * the transform and the renderers afresh, so changes show in the next one. The scene itself is not
 * altered.
 */
#include "DecalProjector/DecalProjectorDebugger.h"

#include "Platform/Core/Log.h"
#include "Platform/Rendering/Renderer.h"

using namespace platform;

void DecalProjectorDebugger::Awake() {
    proj = GetComponent<Projector>();
}

void DecalProjectorDebugger::OnEnable() {
    if (!_loop.IsRunning()) _loop = StartRoutine(CheckLoop());
}

void DecalProjectorDebugger::OnDisable() {
    if (_loop.IsRunning()) StopRoutine(_loop);
}

Routine DecalProjectorDebugger::CheckLoop() {
    for (;;) {
        CheckReceivers();
        co_await WaitSeconds(checkInterval);
    }
}

void DecalProjectorDebugger::CheckReceivers() {
    const Projector* p = proj.get();
    if (!p) return;
    std::vector<Renderer*> renderers = world()->FindObjectsByType<Renderer>(false);
    Log::Info("[DecalDebugger] projector.ignoreLayers = {0}  targetLayers mask = {1}", p->ignoreLayers,
              targetLayers.value);
    const Vector3 origin = transform()->position();
    const Vector3 forward = transform()->forward();
    int count = 0;
    for (Renderer* r : renderers) {
        const int layer = r->sceneObject()->layer();
        Vector3 to = r->bounds().center - origin;
        const float length = glm::length(to);
        // A centre almost on the origin has no usable direction; the zero vector avoids the
        // division and gives a dot product of 0, which fails the test below.
        to = length > 0.00001f ? to / length : Vector3(0, 0, 0);
        // A cosine of 0.3 is about 72 degrees off the forward axis: a centre 10 ahead and 30 aside
        // has 10 / 31.6 = 0.316 and passes.
        if (glm::dot(forward, to) > 0.3f && LayerMask::Contains(targetLayers, layer)) {
            Log::Info("[DecalDebugger] Renderer '{0}' (layer {1}) IS in targetLayers and roughly in front.",
                      r->name(), layer);
            ++count;
        }
    }
    Log::Info("[DecalDebugger] Found {0} candidate renderers that match the layer + roughly front test.",
              count);
}

void DecalProjectorDebugger::Reflect(TypeBuilder<DecalProjectorDebugger>& b) {
    b.Requires<Projector>()
        .Field("targetLayers", &DecalProjectorDebugger::targetLayers)
        .Field("checkInterval", &DecalProjectorDebugger::checkInterval)
        .Field("proj", &DecalProjectorDebugger::proj);
}

PLATFORM_REGISTER_TYPE(DecalProjectorDebugger, "DecalProjectorDebugger")
