// The navigation mesh bake reader on any bytes: a clear error naming the file, or a tile that the
// navigation library takes and answers queries on (nearest points, paths) without fault. The bytes
// are also tried as a bare tile, so the tile checks are reached without a matching digest.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "Platform/Navigation/NavMeshBake.h"
#include "Platform/Navigation/NavMeshBuilder.h"

using namespace platform;

namespace {

void Query(const std::vector<unsigned char>& tile) {
    auto mesh = NavMeshData::FromTile(tile);
    if (!mesh) return;
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    dtNavMeshQuery q;
    if (dtStatusFailed(q.init(mesh->mesh(), 256))) return;
    dtQueryFilter filter;
    const float ext[3] = {2, 4, 2};
    dtPolyRef refs[2] = {0, 0};
    float points[2][3];
    for (int i = 0; i < 2; ++i) {
        float p[3];
        for (int a = 0; a < 3; ++a) p[a] = h.bmin[a] + (h.bmax[a] - h.bmin[a]) * (i == 0 ? 0.25f : 0.75f);
        q.findNearestPoly(p, ext, &filter, &refs[i], points[i]);
        float height = 0;
        if (refs[i]) q.getPolyHeight(refs[i], points[i], &height);
    }
    if (!refs[0] || !refs[1]) return;
    dtPolyRef path[64];
    int count = 0;
    q.findPath(refs[0], refs[1], points[0], points[1], &filter, path, &count, 64);
    float corners[3 * 32];
    int n = 0;
    q.findStraightPath(points[0], points[1], path, count, corners, nullptr, nullptr, &n, 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    uint64_t key = 0;
    if (size >= 24) std::memcpy(&key, data + 16, sizeof key);
    auto decoded = NavMeshBake::Decode(bytes, key, "fuzz.navmesh");
    if (decoded) {
        Query(*decoded);
    } else {
        fuzz::Require(decoded.error().file == "fuzz.navmesh", "an error that does not name the file");
        fuzz::Require(!decoded.error().message.empty() && !decoded.error().path.empty(),
                      "an error without the place");
    }
    const size_t skip = size >= NavMeshBake::kHeaderSize ? NavMeshBake::kHeaderSize : 0;
    if (NavMeshBake::ValidateTile(data + skip, size - skip))
        Query(std::vector<unsigned char>(data + skip, data + size));
    return 0;
}
