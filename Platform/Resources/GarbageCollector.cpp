/*
 * Counts collection and finalizer-wait requests on the current world's `ResourcesService` and
 * releases nothing itself. Without a current world a request is dropped, and a new world starts
 * counting again from 0.
 */
#include "Platform/Resources/GarbageCollector.h"

#include "Platform/Resources/ResourcesService.h"

namespace platform {

void GarbageCollector::Collect() {
    if (World* w = World::Current()) ++w->Service<ResourcesService>().collects;
}

void GarbageCollector::WaitForPendingFinalizers() {
    if (World* w = World::Current()) ++w->Service<ResourcesService>().finalizerWaits;
}

int GarbageCollector::CollectCount() {
    World* w = World::Current();
    return w ? w->Service<ResourcesService>().collects : 0;
}

int GarbageCollector::WaitForPendingFinalizersCount() {
    World* w = World::Current();
    return w ? w->Service<ResourcesService>().finalizerWaits : 0;
}

}  // namespace platform
