#include "Platform/Navigation/NavMeshSurface.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Physics/Collider.h"

namespace platform {

namespace {

constexpr int kMaxCellsPerSide = 1024;
constexpr int kMaxCellsHigh = RC_SPAN_MAX_HEIGHT / 2;
constexpr unsigned short kWalkableFlag = 1;  // flag of area 0

// Owners of the intermediate build products.
struct BuildParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~BuildParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

struct NavMeshSurface::Data {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    int polygons = 0;
    ~Data() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::hasData() const {
    return data_ != nullptr;
}
int NavMeshSurface::polygonCount() const {
    return data_ ? data_->polygons : 0;
}

void NavMeshSurface::RemoveData() {
    data_.reset();
}

void NavMeshSurface::Start() {
    if (!built_) BuildNavMesh();
}

bool NavMeshSurface::BuildNavMesh() {
    built_ = true;
    data_.reset();
    World* w = world();
    if (!w) return false;

    // Ground triangles in world space.
    std::vector<Vector3> points;
    std::vector<int> tris;
    for (Collider* c : w->FindObjectsByType<Collider>()) {
        if (!c->enabled() || c->isDestroying() || c->isTrigger()) continue;
        if (!LayerMask::Contains(layerMask, c->layer())) continue;
        c->CollectTriangles(points, tris);
    }
    if (tris.empty()) return false;
    std::vector<float> verts;
    verts.reserve(points.size() * 3);
    for (const Vector3& p : points) verts.insert(verts.end(), {p.x, p.y, p.z});
    const int nv = static_cast<int>(points.size());
    const int nt = static_cast<int>(tris.size() / 3);

    rcContext ctx(false);
    rcConfig cfg{};
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    float ch = std::max(cellHeight, 0.01f);
    cfg.bmin[1] -= ch;
    cfg.bmax[1] += std::max(agentHeight, 0.0f) + ch;
    // Span heights are counted in cells up to a limit: tall ground gets taller cells.
    ch = std::max(ch, (cfg.bmax[1] - cfg.bmin[1]) / static_cast<float>(kMaxCellsHigh));
    float cs = std::max(cellSize, 0.01f);
    const float widest = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    cs = std::max(cs, widest / static_cast<float>(kMaxCellsPerSide));
    cfg.cs = cs;
    cfg.ch = ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    cfg.walkableSlopeAngle = Clamp(agentMaxSlope, 0.0f, 89.0f);
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(agentHeight / ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(agentMaxClimb / ch)));
    cfg.walkableRadius = std::clamp(static_cast<int>(std::ceil(agentRadius / cs)), 0, 254);
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;

    BuildParts parts;
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    parts.solid = rcAllocHeightfield();
    parts.chf = rcAllocCompactHeightfield();
    parts.cset = rcAllocContourSet();
    parts.pmesh = rcAllocPolyMesh();
    parts.dmesh = rcAllocPolyMeshDetail();
    bool ok =
        parts.solid && parts.chf && parts.cset && parts.pmesh && parts.dmesh &&
        rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
        rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *parts.solid,
                             cfg.walkableClimb);
    if (ok) {
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid,
                                       *parts.chf) &&
             (cfg.walkableRadius == 0 || rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.chf)) &&
             rcBuildDistanceField(&ctx, *parts.chf) &&
             rcBuildRegions(&ctx, *parts.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
             rcBuildContours(&ctx, *parts.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.cset) &&
             rcBuildPolyMesh(&ctx, *parts.cset, cfg.maxVertsPerPoly, *parts.pmesh) &&
             rcBuildPolyMeshDetail(&ctx, *parts.pmesh, *parts.chf, cfg.detailSampleDist,
                                   cfg.detailSampleMaxError, *parts.dmesh);
    }
    if (!ok) {
        Log::Warning("NavMeshSurface: building the navigation mesh of {0} failed.", name());
        return false;
    }
    rcPolyMesh& pm = *parts.pmesh;
    if (pm.npolys == 0) return false;
    if (pm.nverts >= 0xffff) {
        Log::Warning("NavMeshSurface: the navigation mesh of {0} has too many vertices.", name());
        return false;
    }
    for (int i = 0; i < pm.npolys; ++i) {
        if (pm.areas[i] == RC_WALKABLE_AREA) pm.areas[i] = 0;
        pm.flags[i] = pm.areas[i] == 0 ? kWalkableFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = parts.dmesh->meshes;
    params.detailVerts = parts.dmesh->verts;
    params.detailVertsCount = parts.dmesh->nverts;
    params.detailTris = parts.dmesh->tris;
    params.detailTriCount = parts.dmesh->ntris;
    params.walkableHeight = agentHeight;
    params.walkableRadius = agentRadius;
    params.walkableClimb = agentMaxClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        Log::Warning("NavMeshSurface: building the navigation mesh of {0} failed.", name());
        return false;
    }
    auto data = std::make_unique<Data>();
    data->mesh = dtAllocNavMesh();
    if (!data->mesh || dtStatusFailed(data->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);  // only a tile that was added owns its data
        return false;
    }
    data->query = dtAllocNavMeshQuery();
    if (!data->query || dtStatusFailed(data->query->init(data->mesh, 256))) return false;
    data->polygons = pm.npolys;
    data_ = std::move(data);
    return true;
}

bool NavMeshSurface::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                                    int areaMask) {
    hit = NavMeshHit{};
    if (!built_) BuildNavMesh();
    if (!data_ || areaMask == 0 || !(maxDistance >= 0.0f)) return false;
    if (!std::isfinite(sourcePosition.x) || !std::isfinite(sourcePosition.y) ||
        !std::isfinite(sourcePosition.z))
        return false;
    dtQueryFilter filter;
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
    if (!(d <= maxDistance)) return false;
    unsigned char area = 0;
    data_->mesh->getPolyArea(ref, &area);
    hit.position = point;
    hit.distance = d;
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
