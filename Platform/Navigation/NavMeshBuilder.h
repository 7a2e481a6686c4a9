// `NavMeshBuilder`: turns ground triangles and agent settings into the tile data of a navigation
// mesh (the voxel build of the navigation library), and `NavMeshData`, a mesh made from such data
// that any number of surfaces may query at once (it never changes after it is made).
//
// A build reads nothing but its `NavMeshInput`, and the same input always gives the same bytes, so
// a mesh is looked up by `NavMeshInput::Key()`: in the run's cache (`NavMeshCache`), then among the
// baked files (`NavMeshBake`), and built only when neither has it. Every change to what the build
// does must change `kRecipeVersion`, which is part of the key: old bakes then no longer match.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class dtNavMesh;

namespace platform {

struct NavMeshInput {
    static constexpr uint32_t kRecipeVersion = 1;

    std::vector<float> vertices;  // x, y, z per vertex, world space
    std::vector<int> triangles;   // three vertex indices per triangle, front faces up
    // The surface's settings (see NavMeshSurface.h for their meaning and defaults).
    float agentRadius = 0, agentHeight = 0, agentMaxClimb = 0, agentMaxSlope = 0;
    float cellSize = 0, cellHeight = 0;

    // A 64-bit digest of everything above and of the recipe and tile format versions.
    uint64_t Key() const;
};

class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // A mesh of one tile of data the navigation library wrote (a build, or a bake that passed
    // `NavMeshBake::ValidateTile`); null when the library refuses it. Any other bytes are unsafe.
    static std::shared_ptr<const NavMeshData> FromTile(const std::vector<unsigned char>& tile);

    const dtNavMesh* mesh() const { return mesh_; }
    int polygonCount() const { return polygons_; }

private:
    NavMeshData() = default;
    dtNavMesh* mesh_ = nullptr;
    int polygons_ = 0;
};

class NavMeshBuilder {
public:
    enum class Outcome {
        Built,   // `tile` holds the mesh
        Empty,   // no walkable polygon came out (or there was no ground)
        Failed,  // the library failed; a warning naming `who` was logged
    };
    struct Result {
        Outcome outcome = Outcome::Empty;
        std::vector<unsigned char> tile;
    };

    // The whole build. `who` names the surface in warnings.
    static Result Build(const NavMeshInput& input, std::string_view who);
};

}  // namespace platform
