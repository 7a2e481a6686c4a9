// `NavMesh`: queries on the navigation meshes of the current world (`World::Current()`): one mesh
// per enabled `NavMeshSurface` on an active object; a surface not built yet is built by the first
// query that needs it.
//
// Areas: every walkable polygon is of area 0; bit n of an area mask stands for area n, so
// `NavMesh::AllAreas` (-1) and any mask with bit 0 find it, and 0 finds nothing.
#pragma once

#include <limits>

#include "Platform/Core/Maths.h"

namespace platform {

class World;

struct NavMeshHit {
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    Vector3 position{kInf, kInf, kInf};  // the point on the mesh; infinite on a miss
    float distance = kInf;               // from the sampled point
    int mask = 0;                        // area mask of the polygon found (1 << area)
    bool hit = false;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // The point of the mesh nearest to `sourcePosition` within `maxDistance` (straight-line
    // distance), over the areas of `areaMask`. A miss, including no mesh at all, resets `hit` and
    // returns false.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask);
    // The same on a given world.
    static bool SamplePosition(World& world, const Vector3& sourcePosition, NavMeshHit& hit,
                               float maxDistance, int areaMask);
};

}  // namespace platform
