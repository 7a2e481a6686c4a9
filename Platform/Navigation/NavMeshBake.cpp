/*
 * Packs a navigation mesh tile behind a header and unpacks it again with checks. Encode writes the
 * header fields at the offsets Decode reads them from, so the two must change together. Read finds
 * the file by key and passes its bytes to Decode, which settles the header, then the digest, and
 * last hands the tile to ValidateTile. That function works from the tile's own header down to
 * single indices, later steps relying on the ranges that earlier ones proved. A refusal comes back
 * as an error with a path to the faulty place.
 */
#include "Platform/Navigation/NavMeshBake.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cmath>
#include <cstring>

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"

namespace platform {

namespace {

constexpr char kMagic[8] = {'N', 'A', 'V', 'B', 'A', 'K', 'E', '\0'};
constexpr uint32_t kFormatVersion = 1;
// Far above any mesh a scene makes; keeps every size computation far from overflow.
constexpr int kMaxCount = 1 << 22;

uint64_t Fnv1a(const unsigned char* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Starts at the highest byte and shifts down to the first, so the result does not depend on the
// machine's byte order: hexadecimal 28 00 00 00 reads as 40.
uint64_t ReadLE(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void WriteLE(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

DataError Fault(std::string path, std::string what) {
    DataError e(std::move(what));
    e.path = std::move(path);
    return e;
}

std::string Hex(uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    // Filled from the right, so small keys keep their leading zeros: 0x1f gives fourteen zeros and
    // then 1f.
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 0xf];
    return s;
}

// Coordinates far beyond any world: the library's distance sums must stay finite, or it loses the
// nearest edge it looks for.
constexpr float kMaxCoordinate = 1.0e7f;

bool WithinWorld(const float* v, int n) {
    // The comparison is negated so that NaN, which compares false with any limit, is refused too.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kMaxCoordinate)) return false;
    return true;
}

// Copies the struct out instead of casting the pointer, since the bytes may not be aligned for T.
// The caller must have checked that the whole of T lies inside the buffer.
template <class T>
T Load(const unsigned char* base, size_t offset) {
    T v;
    std::memcpy(&v, base + offset, sizeof v);
    return v;
}

}  // namespace

std::string NavMeshBake::FileName(uint64_t key) {
    return "NavMeshes/" + Hex(key) + ".navmesh";
}

std::string NavMeshBake::PathOf(uint64_t key) {
    return Files::Join(Files::AssetsFolder(), FileName(key));
}

// The fixed part adds up to kHeaderSize: 8 + 4 + 4 + 8 + 8 + 4 + 4 = 40. The digest covers the
// tile alone.
std::string NavMeshBake::Encode(uint64_t key, const std::vector<unsigned char>& tile) {
    std::string out(kMagic, sizeof kMagic);
    WriteLE(out, kFormatVersion, 4);
    WriteLE(out, static_cast<uint32_t>(DT_NAVMESH_VERSION), 4);
    WriteLE(out, key, 8);
    WriteLE(out, Fnv1a(tile.data(), tile.size()), 8);
    WriteLE(out, tile.size(), 4);
    WriteLE(out, 0, 4);
    out.append(reinterpret_cast<const char*>(tile.data()), tile.size());
    return out;
}

Result<std::vector<unsigned char>> NavMeshBake::Decode(std::string_view bytes, uint64_t key,
                                                       const std::string& label) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    auto fail = [&](std::string path, std::string what) {
        return Fault(std::move(path), std::move(what)).InFile(label);
    };
    // Must come first: the reads below use fixed offsets up to byte 39.
    if (bytes.size() < kHeaderSize)
        return fail("header",
                    "the file is " + std::to_string(bytes.size()) + " bytes, shorter than its header");
    if (std::memcmp(p, kMagic, sizeof kMagic) != 0) return fail("header/magic", "not a navigation mesh bake");
    if (ReadLE(p + 8, 4) != kFormatVersion) return fail("header/version", "an unknown format version");
    if (ReadLE(p + 12, 4) != static_cast<uint32_t>(DT_NAVMESH_VERSION))
        return fail("header/tileVersion", "a tile format of another version of the navigation library");
    if (ReadLE(p + 16, 8) != key)
        return fail("header/key", "baked for other ground or settings than its name says");
    const uint64_t size = ReadLE(p + 32, 4);
    // An exact match refuses truncated files and trailing bytes alike, and bounds the digest
    // below: a file of 140 bytes must state a tile of 100.
    if (size != bytes.size() - kHeaderSize)
        return fail("header/tileSize", "the tile is " + std::to_string(bytes.size() - kHeaderSize) +
                                           " bytes, the header says " + std::to_string(size));
    if (ReadLE(p + 36, 4) != 0) return fail("header/reserved", "bytes 36 to 39 are not zero");
    const unsigned char* tile = p + kHeaderSize;
    if (Fnv1a(tile, size) != ReadLE(p + 24, 8))
        return fail("tile", "the tile's bytes do not match their digest (the file is damaged)");
    // A matching digest says nothing about whether counts and indices are in range, so the
    // structure is checked as well.
    if (Status s = ValidateTile(tile, size); !s) {
        DataError e = s.error();
        e.path = "tile/" + e.path;
        return std::move(e).InFile(label);
    }
    return std::vector<unsigned char>(tile, tile + size);
}

// A failed read leaves found false and tile at its default error. Once the bytes are in, found is
// true even if Decode refuses them, and tile then carries the reason.
NavMeshBake::ReadOutcome NavMeshBake::Read(uint64_t key) {
    ReadOutcome out;
    const std::string path = PathOf(key);
    Result<std::string> bytes = Files::ReadFileAt(path);
    if (!bytes) return out;
    out.found = true;
    out.tile = Decode(*bytes, key, path);
    return out;
}

// The order matters: header, counts, section offsets, then contents. The later loops read the
// sections without testing the offsets again, so moving one ahead of the size comparison could let
// it read past the buffer.
Status NavMeshBake::ValidateTile(const unsigned char* data, size_t size) {
    if (size < sizeof(dtMeshHeader)) return Fault("header", "shorter than a tile header");
    const auto h = Load<dtMeshHeader>(data, 0);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return Fault("header/magic", "not a tile of this navigation library");
    // NavMeshData::FromTile looks for the tile at 0, 0, 0 to learn whether it was added, so a tile
    // elsewhere would mislead it.
    if (h.x != 0 || h.y != 0 || h.layer != 0) return Fault("header/x", "a tile off the origin of its grid");
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // Runs before any section size is computed, because a negative count cast to size_t would
    // become huge.
    for (int c : counts)
        if (c < 0 || c > kMaxCount) return Fault("header/counts", "a count out of range");
    if (h.polyCount < 1 || h.vertCount < 3 || h.vertCount > 0xffff || h.maxLinkCount < 1)
        return Fault("header/counts", "too few polygons, vertices or links");
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
        return Fault("header/offMeshConCount", "off-mesh connections, which bakes never hold");
    if (h.detailMeshCount != h.polyCount)
        return Fault("header/detailMeshCount", "not one detail mesh per polygon");
    if (!WithinWorld(h.bmin, 3) || !WithinWorld(h.bmax, 3) || !std::isfinite(h.walkableHeight) ||
        !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
        !std::isfinite(h.bvQuantFactor))
        return Fault("header/bmin", "a value that is not a finite number of reasonable size");
    for (int a = 0; a < 3; ++a) {
        // Flat ground may have no height, so axis 1 may be zero; x and z need a real extent.
        const float extent = h.bmax[a] - h.bmin[a];
        if (!(extent >= 0.0f) || (a != 1 && !(extent > 0.0f)) || !std::isfinite(extent))
            return Fault("header/bmax", "empty or inverted bounds");
        // Quantised bounds of the tree are 16-bit.
        if (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0.0f && h.bvQuantFactor * extent <= 65535.0f))
            return Fault("header/bvQuantFactor", "a quantisation that does not fit the bounds");
    }

    // The sections in the order the library lays them out, each padded to four bytes.
    const uint64_t headerSize = dtAlign4(sizeof(dtMeshHeader));
    const uint64_t vertsAt = headerSize;
    const uint64_t polysAt = vertsAt + dtAlign4(sizeof(float) * 3 * static_cast<size_t>(h.vertCount));
    const uint64_t linksAt = polysAt + dtAlign4(sizeof(dtPoly) * static_cast<size_t>(h.polyCount));
    const uint64_t detailMeshesAt = linksAt + dtAlign4(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount));
    const uint64_t detailVertsAt =
        detailMeshesAt + dtAlign4(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount));
    const uint64_t detailTrisAt =
        detailVertsAt + dtAlign4(sizeof(float) * 3 * static_cast<size_t>(h.detailVertCount));
    const uint64_t bvAt = detailTrisAt + dtAlign4(4 * static_cast<size_t>(h.detailTriCount));
    const uint64_t end = bvAt + dtAlign4(sizeof(dtBVNode) * static_cast<size_t>(h.bvNodeCount));
    // Equality proves that the sections lie inside data, which the loops below count on.
    if (end != size)
        return Fault("header/counts", "the counts make a tile of " + std::to_string(end) + " bytes, not " +
                                          std::to_string(size));

    for (int i = 0; i < h.vertCount; ++i) {
        float v[3];
        std::memcpy(v, data + vertsAt + 12 * static_cast<size_t>(i), sizeof v);
        if (!WithinWorld(v, 3))
            return Fault("verts/" + std::to_string(i),
                         "a vertex that is not a finite point of reasonable size");
    }
    for (int i = 0; i < h.detailVertCount; ++i) {
        float v[3];
        std::memcpy(v, data + detailVertsAt + 12 * static_cast<size_t>(i), sizeof v);
        if (!WithinWorld(v, 3))
            return Fault("detailVerts/" + std::to_string(i),
                         "a vertex that is not a finite point of reasonable size");
    }
    // Paths are spelt out only for a fault.
    auto at = [](const char* section, int i, const char* rest = nullptr, int j = -1) {
        std::string p = std::string(section) + "/" + std::to_string(i);
        if (rest) p += std::string("/") + rest;
        if (j >= 0) {
            p += '/';
            p += std::to_string(j);
        }
        return p;
    };
    for (int i = 0; i < h.polyCount; ++i) {
        const auto poly = Load<dtPoly>(data, polysAt + sizeof(dtPoly) * static_cast<size_t>(i));
        if (poly.getType() != DT_POLYTYPE_GROUND)
            return Fault(at("polys", i), "a polygon that is not ground");
        // verts and neis have DT_VERTS_PER_POLYGON slots, while vertCount comes from the data, so
        // a larger value would run the loop past them.
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return Fault(at("polys", i, "vertCount"),
                         "a polygon of " + std::to_string(poly.vertCount) + " vertices");
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h.vertCount) return Fault(at("polys", i, "verts", j), "no such vertex");
            // Neighbours are stored one higher than their index, with 0 for none, so with 10
            // polygons the value 10 is valid and means polygon 9. With DT_EXT_LINK set, the other
            // bits hold a border side, not a polygon.
            const unsigned short nei = poly.neis[j];
            if (!(nei & DT_EXT_LINK) && nei > h.polyCount)
                return Fault(at("polys", i, "neis", j), "no such neighbour");
        }
        const auto dm =
            Load<dtPolyDetail>(data, detailMeshesAt + sizeof(dtPolyDetail) * static_cast<size_t>(i));
        // Widened to 64 bits so that a base near the 32-bit limit cannot wrap round to a small sum
        // and pass.
        if (uint64_t(dm.vertBase) + dm.vertCount > uint64_t(h.detailVertCount))
            return Fault(at("detailMeshes", i, "vertBase"), "vertices past the detail vertices");
        if (uint64_t(dm.triBase) + dm.triCount > uint64_t(h.detailTriCount))
            return Fault(at("detailMeshes", i, "triBase"), "triangles past the detail triangles");
        // The library finds the nearest point off a polygon on its triangles' outer edges: there
        // must be some.
        bool outerEdge = false;
        for (int t = 0; t < dm.triCount; ++t) {
            // Four bytes per triangle: three corners and the edge flags. Corners below
            // poly.vertCount are the polygon's own vertices and higher ones count on into its
            // detail vertices, so 5 and 2 allow 0 to 6.
            const unsigned char* tri = data + detailTrisAt + 4 * (uint64_t(dm.triBase) + t);
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + dm.vertCount)
                    return Fault(at("detailMeshes", i, "tris", t),
                                 "a corner that is no vertex of the polygon");
            for (int e = 0; e < 3; ++e)
                if (dtGetDetailTriEdgeFlags(tri[3], e) & DT_DETAIL_EDGE_BOUNDARY) outerEdge = true;
        }
        // A detail mesh of no triangles ends here too.
        if (!outerEdge) return Fault(at("detailMeshes", i, "triCount"), "no triangle on the polygon's edge");
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const auto node = Load<dtBVNode>(data, bvAt + sizeof(dtBVNode) * static_cast<size_t>(i));
        // Zero or more is a leaf naming a polygon; a negative value says how many nodes to move on
        // when the node's box is missed. Node 2 with -3 leads to 5, which is allowed in a tree of
        // 5 nodes since it ends the walk.
        if (node.i >= 0) {
            if (node.i >= h.polyCount) return Fault(at("bvTree", i), "a leaf of no polygon");
        } else if (node.i < -h.bvNodeCount || static_cast<int64_t>(i) - node.i > h.bvNodeCount) {
            return Fault(at("bvTree", i), "a jump out of the tree");
        }
    }
    return {};
}

}  // namespace platform
