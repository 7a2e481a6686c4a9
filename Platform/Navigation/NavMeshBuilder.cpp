/*
 * Turns ground triangles into a tile, and a tile into a mesh that can be queried. Build sizes a
 * voxel grid from the bounds and settings, then runs the library's steps in a fixed order: mark,
 * rasterise, filter, compact, shrink, split into regions, trace contours, and make polygons and
 * their detail. Its Result carries plain bytes that can be stored and later handed to FromTile,
 * which copies them into a block the mesh owns. Key digests the input, so an equal input can be
 * recognised without a build.
 */
#include "Platform/Navigation/NavMeshBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"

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
    // Runs on each return from Build. The library's free functions accept null, so parts that were
    // not allocated or were already let go need no test.
    ~BuildParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// FNV-1a, 64 bits.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the raw bytes, so T must have no padding; 0.0 and -0.0 give different digests.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};

}  // namespace

uint64_t NavMeshInput::Key() const {
    Digest d;
    d.Value(kRecipeVersion);
    d.Value(DT_NAVMESH_VERSION);
    for (float f : {agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight}) d.Value(f);
    // The counts go in before the contents, so the same bytes split otherwise between the two
    // arrays are digested differently.
    d.Value(vertices.size());
    d.Bytes(vertices.data(), vertices.size() * sizeof(float));
    d.Value(triangles.size());
    d.Bytes(triangles.data(), triangles.size() * sizeof(int));
    return d.h;
}

NavMeshData::~NavMeshData() {
    dtFreeNavMesh(mesh_);
}

std::shared_ptr<const NavMeshData> NavMeshData::FromTile(const std::vector<unsigned char>& tile) {
    if (tile.size() < sizeof(dtMeshHeader) || tile.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    // The library links the tile's polygons inside the data it is given, and frees it with the mesh.
    auto* copy = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    if (!copy) return nullptr;
    std::memcpy(copy, tile.data(), tile.size());
    // The constructor is private, which rules out make_shared. From here on the shared_ptr frees
    // the mesh on the failure return as well.
    std::shared_ptr<NavMeshData> data(new NavMeshData());
    data->mesh_ = dtAllocNavMesh();
    if (!data->mesh_ ||
        dtStatusFailed(data->mesh_->init(copy, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        // Only a tile that was added owns its data.
        if (!data->mesh_ || !data->mesh_->getTileAt(0, 0, 0)) dtFree(copy);
        return nullptr;
    }
    data->polygons_ = reinterpret_cast<const dtMeshHeader*>(tile.data())->polyCount;
    return data;
}

NavMeshBuilder::Result NavMeshBuilder::Build(const NavMeshInput& in, std::string_view who) {
    Result result;
    if (in.triangles.size() < 3 || in.vertices.size() < 9) return result;
    const float* verts = in.vertices.data();
    const int* tris = in.triangles.data();
    const int nv = static_cast<int>(in.vertices.size() / 3);
    const int nt = static_cast<int>(in.triangles.size() / 3);

    rcContext ctx(false);
    rcConfig cfg{};
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    float ch = std::max(in.cellHeight, 0.01f);
    // Flat ground has bounds of no height, so they are widened: ground at 0 with cells of 0.2 and
    // an agent of 2 spans -0.2 to 2.2, which leaves headroom above the highest surface.
    cfg.bmin[1] -= ch;
    cfg.bmax[1] += std::max(in.agentHeight, 0.0f) + ch;
    // Span heights are counted in cells up to a limit: tall ground gets taller cells.
    ch = std::max(ch, (cfg.bmax[1] - cfg.bmin[1]) / static_cast<float>(kMaxCellsHigh));
    float cs = std::max(in.cellSize, 0.01f);
    const float widest = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    // Wide ground gets coarser cells: 2048 units across makes them at least 2 wide, whatever the
    // setting.
    cs = std::max(cs, widest / static_cast<float>(kMaxCellsPerSide));
    cfg.cs = cs;
    cfg.ch = ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    cfg.walkableSlopeAngle = Clamp(in.agentMaxSlope, 0.0f, 89.0f);
    // Height and radius round up and climb rounds down, so that rounding errs against the agent:
    // with cells 0.15 high, a height of 2 becomes 14 and a climb of 0.4 becomes 2.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(in.agentHeight / ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(in.agentMaxClimb / ch)));
    cfg.walkableRadius = std::clamp(static_cast<int>(std::ceil(in.agentRadius / cs)), 0, 254);
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, not world units: with cs at 0.5, 8 cells cover 2 square units.
    cfg.minRegionArea = 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour polygons hold at most six vertices, the limit ValidateTile tests too.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;

    BuildParts parts;
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    // Triangles too steep or facing down keep area 0, which the voxel steps treat as not walkable;
    // this is why the winding of the input matters.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
    parts.solid = rcAllocHeightfield();
    parts.chf = rcAllocCompactHeightfield();
    parts.cset = rcAllocContourSet();
    parts.pmesh = rcAllocPolyMesh();
    parts.dmesh = rcAllocPolyMeshDetail();
    bool ok =
        parts.solid && parts.chf && parts.cset && parts.pmesh && parts.dmesh &&
        rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
        rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *parts.solid, cfg.walkableClimb);
    if (ok) {
        // This filter can make spans walkable again, so it has to run before the two that remove
        // ledges and low headroom, or it would undo them.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.chf);
        // The voxels are the largest part of a build: let them go as soon as they are compacted.
        rcFreeHeightField(parts.solid);
        // Cleared so that the destructor does not free it a second time.
        parts.solid = nullptr;
        // ok comes first in the chain, so a failed step skips the ones that need its output.
        ok = ok && (cfg.walkableRadius == 0 || rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.chf)) &&
             rcBuildDistanceField(&ctx, *parts.chf) &&
             rcBuildRegions(&ctx, *parts.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
             rcBuildContours(&ctx, *parts.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.cset) &&
             rcBuildPolyMesh(&ctx, *parts.cset, cfg.maxVertsPerPoly, *parts.pmesh) &&
             rcBuildPolyMeshDetail(&ctx, *parts.pmesh, *parts.chf, cfg.detailSampleDist,
                                   cfg.detailSampleMaxError, *parts.dmesh);
    }
    if (!ok) {
        Log::Warning("NavMeshSurface: building the navigation mesh of {0} failed.", who);
        result.outcome = Outcome::Failed;
        return result;
    }
    rcPolyMesh& pm = *parts.pmesh;
    if (pm.npolys == 0) return result;
    // Vertex indices are 16-bit, and 0xffff marks an unused corner.
    if (pm.nverts >= 0xffff) {
        Log::Warning("NavMeshSurface: the navigation mesh of {0} has too many vertices.", who);
        result.outcome = Outcome::Failed;
        return result;
    }
    for (int i = 0; i < pm.npolys; ++i) {
        // The library's walkable area becomes area 0, the one that gets kWalkableFlag. Query
        // filters match flag bits, so flags of 0 keep a polygon out.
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
    params.walkableHeight = in.agentHeight;
    params.walkableRadius = in.agentRadius;
    params.walkableClimb = in.agentMaxClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    // These must be the sizes the grid was built with, possibly enlarged above, since the vertices
    // are counted in those cells; the values in the input could scale the mesh wrongly.
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        Log::Warning("NavMeshSurface: building the navigation mesh of {0} failed.", who);
        result.outcome = Outcome::Failed;
        return result;
    }
    result.tile.assign(navData, navData + navDataSize);
    dtFree(navData);
    result.outcome = Outcome::Built;
    return result;
}

}  // namespace platform
