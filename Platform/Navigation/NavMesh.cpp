/*
 * Answers a nearest-point query by asking the surfaces of a world in turn and keeping the closest
 * hit. The overload without a world forwards to the current one.
 */
#include "Platform/Navigation/NavMesh.h"

#include "Platform/Core/World.h"
#include "Platform/Navigation/NavMeshSurface.h"

namespace platform {

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    World* w = World::Current();
    if (!w) {
        hit = NavMeshHit{};
        return false;
    }
    return SamplePosition(*w, sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::SamplePosition(World& world, const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    hit = NavMeshHit{};
    for (NavMeshSurface* s : world.FindObjectsByType<NavMeshSurface>()) {
        if (!s->enabled() || s->isDestroying()) continue;
        NavMeshHit h;
        // `hit.distance` starts at infinity, so the first finite hit is taken; on a tie the
        // earlier surface stays.
        if (s->SamplePosition(sourcePosition, h, maxDistance, areaMask) && h.distance < hit.distance) hit = h;
    }
    return hit.hit;
}

}  // namespace platform
