/*
 * Hands out the cached driver while it still fits the asking world, and otherwise builds a new
 * host object and caches that.
 */
#include "Scripts/Gameplay/NPCCullingDriver.h"

using namespace platform;

NPCCullingDriver* NPCCullingDriver::For(World& world) {
    NPCCullingDriver* d = instance.get();
    // A driver whose object is inactive is replaced too, not just one from another world.
    if (d && d->world() == &world && !d->isDestroying() && d->sceneObject()->activeInHierarchy()) return d;
    SceneObject* host = world.CreateObject("NPCCullingDriver");
    world.KeepAlive(host);
    d = host->AddComponent<NPCCullingDriver>();
    instance = d;
    return d;
}

void NPCCullingDriver::Reflect(TypeBuilder<NPCCullingDriver>& b) {
    b.StaticField("instance", &NPCCullingDriver::instance, false);
}

PLATFORM_REGISTER_TYPE(NPCCullingDriver, "NPCCullingDriver")
