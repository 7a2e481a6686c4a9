// `NavMeshSurface`: builds the scene's navigation mesh from the ground geometry: the box and mesh
// colliders on the layers of `layerMask` that are enabled, non-trigger and on active objects (in
// every loaded scene, also when they have not woken yet), at the time of the build. Built once, in
// its Start or at the first query that needs it, whichever comes first; `BuildNavMesh()` builds it
// again (after the ground changed), `RemoveData()` drops it.
//
// A build first gathers its input (the triangles and the settings) and looks its key up: a mesh
// built or read earlier in the run over the same input is shared (`NavMeshCache`), else a baked
// file of that key is read (`NavMeshBake`; a damaged one logs a warning naming the file and the
// place and is ignored), and only when neither has it does the voxel build run. Each of the three
// gives the same mesh for the same input.
//
// The agent settings shape the mesh: it keeps `agentRadius` away from edges and walls, needs
// `agentHeight` of free space above, steps up ledges of `agentMaxClimb` and walks slopes up to
// `agentMaxSlope` degrees. The ground is sampled in cells of `cellSize` by `cellHeight`; the mesh
// lies up to one cell height above the geometry. A ground wider than 1024 cells (or taller than
// 4095) gets larger cells so that the build stays within memory and range.
#pragma once

#include <memory>
#include <string_view>

#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"
#include "Platform/Navigation/NavMesh.h"
#include "Platform/Navigation/NavMeshBuilder.h"
#include "Platform/Rendering/LayerMask.h"

namespace platform {

class NavMeshSurface : public Behaviour {
    PLATFORM_OBJECT(NavMeshSurface, Behaviour)
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    LayerMask layerMask = LayerMask(-1);
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;

    // Builds (again) from the current ground; false when no walkable polygon came out.
    bool BuildNavMesh();
    void RemoveData();
    bool hasData() const;
    int polygonCount() const;

    // The nearest mesh point within `maxDistance`; builds the mesh first if it was never built.
    bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);

    // What a build would read now: the ground's triangles and the agent and cell settings.
    NavMeshInput CollectInput() const;
    // The mesh for an input: from the run's cache, a bake, or a build (see above); null when the
    // input gives no walkable polygon or the build failed. `who` names the surface in warnings.
    static std::shared_ptr<const NavMeshData> MeshFor(const NavMeshInput& input, std::string_view who);
    // The mesh in use; null before a build and when the build gave none.
    std::shared_ptr<const NavMeshData> meshData() const;

protected:
    void Start() override;

private:
    struct Data;
    std::unique_ptr<Data> data_;
    bool built_ = false;  // a build ran (with or without a result)
};

}  // namespace platform
