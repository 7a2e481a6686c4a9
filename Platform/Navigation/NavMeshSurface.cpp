/*
 * Turns a surface's settings and the scene's colliders into a Detour mesh and answers
 * nearest-point queries on it. Data flows from CollectInput through MeshFor, which tries the
 * cache, then a bake, then a voxel build, into BuildNavMesh, which pairs the shared mesh with a
 * query object of its own. The flag built_ records that a build was tried and data_ that one
 * succeeded, so a surface can be built and still have no data.
 */
#include "Platform/Navigation/NavMeshSurface.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Navigation/NavMeshBake.h"
#include "Platform/Navigation/NavMeshCache.h"
#include "Platform/Physics/Collider.h"

namespace platform {

// The query works on the mesh it was initialised with, so both live together: the destructor body
// frees the query before the mesh member lets go of its share.
struct NavMeshSurface::Data {
    std::shared_ptr<const NavMeshData> mesh;
    dtNavMeshQuery* query = nullptr;
    ~Data() { dtFreeNavMeshQuery(query); }
};

// Constructor and destructor are defined here because unique_ptr needs the complete Data type to
// delete it.
NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::hasData() const {
    return data_ != nullptr;
}
int NavMeshSurface::polygonCount() const {
    return data_ ? data_->mesh->polygonCount() : 0;
}

std::shared_ptr<const NavMeshData> NavMeshSurface::meshData() const {
    return data_ ? data_->mesh : nullptr;
}

// Leaves built_ as it is, so after a build a later SamplePosition finds no data and returns false
// instead of building again.
void NavMeshSurface::RemoveData() {
    data_.reset();
}

void NavMeshSurface::Start() {
    if (!built_) BuildNavMesh();
}

NavMeshInput NavMeshSurface::CollectInput() const {
    NavMeshInput in;
    in.agentRadius = agentRadius;
    in.agentHeight = agentHeight;
    in.agentMaxClimb = agentMaxClimb;
    in.agentMaxSlope = agentMaxSlope;
    in.cellSize = cellSize;
    in.cellHeight = cellHeight;
    // Without a world the input still carries the settings, but no triangles.
    World* w = world();
    if (!w) return in;
    std::vector<Vector3> points;
    for (Collider* c : w->FindObjectsByType<Collider>()) {
        if (!c->enabled() || c->isDestroying() || c->isTrigger()) continue;
        if (!LayerMask::Contains(layerMask, c->layer())) continue;
        c->CollectTriangles(points, in.triangles);
    }
    in.vertices.reserve(points.size() * 3);
    // Flattens the points to three floats each, so point i starts at index 3 * i: (1,2,3) and
    // (4,5,6) become 1,2,3,4,5,6.
    for (const Vector3& p : points) in.vertices.insert(in.vertices.end(), {p.x, p.y, p.z});
    return in;
}

std::shared_ptr<const NavMeshData> NavMeshSurface::MeshFor(const NavMeshInput& input, std::string_view who) {
    const uint64_t key = input.Key();
    // A cached entry may itself be a null mesh, meaning this input is known to give no polygons;
    // it is returned as it is, without another build.
    if (auto cached = NavMeshCache::Find(key)) return *cached;
    if (NavMeshBake::ReadOutcome baked = NavMeshBake::Read(key); baked.found) {
        std::shared_ptr<const NavMeshData> mesh;
        if (baked.tile) mesh = NavMeshData::FromTile(*baked.tile);
        if (mesh) {
            NavMeshCache::Store(key, mesh);
            return mesh;
        }
        // Two cases end here: the bake file could not be read, or it was read but FromTile gave no
        // mesh. Both fall through to the build.
        const std::string why = baked.tile ? DataError("the navigation library refused the tile")
                                                 .InFile(NavMeshBake::PathOf(key))
                                                 .ToString()
                                           : baked.tile.error().ToString();
        Log::Warning("NavMeshSurface: {0}; building the navigation mesh of {1} instead.", why, who);
    }
    NavMeshCache::NoteBuild();
    NavMeshBuilder::Result built = NavMeshBuilder::Build(input, who);
    // A failure is not cached, so the next call with the same input tries again.
    if (built.outcome == NavMeshBuilder::Outcome::Failed) return nullptr;
    std::shared_ptr<const NavMeshData> mesh;
    if (built.outcome == NavMeshBuilder::Outcome::Built) {
        mesh = NavMeshData::FromTile(built.tile);
        if (!mesh) return nullptr;
    }
    // For an outcome that is neither Failed nor Built, mesh is still null and is stored so, which
    // spares later calls the work.
    NavMeshCache::Store(key, mesh);
    return mesh;
}

bool NavMeshSurface::BuildNavMesh() {
    // Set before any step can fail, so Start and SamplePosition do not repeat a failed build; only
    // a direct call does.
    built_ = true;
    // The old mesh goes first, so a failed rebuild leaves no data rather than an outdated mesh.
    data_.reset();
    if (!world()) return false;
    std::shared_ptr<const NavMeshData> mesh = MeshFor(CollectInput(), name());
    if (!mesh) return false;
    auto data = std::make_unique<Data>();
    data->mesh = std::move(mesh);
    data->query = dtAllocNavMeshQuery();
    // 256 is the query's search node limit. On failure the local Data frees the query and data_
    // stays null.
    if (!data->query || dtStatusFailed(data->query->init(data->mesh->mesh(), 256))) return false;
    data_ = std::move(data);
    return true;
}

bool NavMeshSurface::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                                    int areaMask) {
    hit = NavMeshHit{};
    if (!built_) BuildNavMesh();
    // Written as a negated comparison so that a NaN distance is refused too.
    if (!data_ || areaMask == 0 || !(maxDistance >= 0.0f)) return false;
    if (!std::isfinite(sourcePosition.x) || !std::isfinite(sourcePosition.y) ||
        !std::isfinite(sourcePosition.z))
        return false;
    dtQueryFilter filter;
    // Detour's polygon flags are 16 bits wide, so only the low 16 bits of areaMask count; -1
    // becomes 0xffff.
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    const float r = std::min(maxDistance, 1.0e6f);
    const float center[3] = {sourcePosition.x, sourcePosition.y, sourcePosition.z};
    const float extents[3] = {r, r, r};
    dtPolyRef ref = 0;
    float nearest[3] = {0, 0, 0};
    dtStatus status = data_->query->findNearestPoly(center, extents, &filter, &ref, nearest);
    // Success with no polygon is how Detour reports "none in the box".
    if (dtStatusFailed(status) || ref == 0) return false;
    const Vector3 point(nearest[0], nearest[1], nearest[2]);
    const float d = glm::length(point - sourcePosition);
    // Detour searches a box, whose corners lie farther away than r. With maxDistance 2, a point
    // offset by (1.5, 0, 1.5) is inside the box but about 2.12 away, so it is refused.
    if (!(d <= maxDistance)) return false;
    unsigned char area = 0;
    data_->mesh->mesh()->getPolyArea(ref, &area);
    hit.position = point;
    hit.distance = d;
    // Reports the area as a single bit: area 0 gives 1, area 3 gives 8.
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& b) {
    b.Field("layerMask", &NavMeshSurface::layerMask)
        .Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
        .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Method("BuildNavMesh", &NavMeshSurface::BuildNavMesh)
        .Method("RemoveData", &NavMeshSurface::RemoveData);
}

PLATFORM_REGISTER_TYPE(NavMeshSurface, "platform.NavMeshSurface")

}  // namespace platform
