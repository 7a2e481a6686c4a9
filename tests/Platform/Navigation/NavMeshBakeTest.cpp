// Where a surface's mesh comes from: one build per distinct input in a run, a baked file read back
// to the same bytes, damaged and forged bakes refused with the file and the place (and built
// instead), and every shipped scene's bake answering queries exactly as a fresh build does.
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "Platform/Core/World.h"
#include "Platform/Navigation/NavMesh.h"
#include "Platform/Navigation/NavMeshBake.h"
#include "Platform/Navigation/NavMeshCache.h"
#include "Platform/Navigation/NavMeshSurface.h"
#include "Platform/Navigation/SceneNavMeshes.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Scenes/SceneRegistry.h"
#include "Support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Builds one small ground scene and checks the places a surface's mesh can come from: the cache
// shared by the whole process, a bake file found by the key of the collected input, and a build.
// The cache is static, so the fixture empties it around each test, and tests compare build counts
// with a count they took themselves. The forging test needs no files: it alters tile bytes,
// encodes them and reads the error's path. The last test leaves the fixture, takes each registered
// scene's surfaces and compares the bake with a mesh built on the spot.
constexpr int kGround = 8;

// Points the assets folder at a fresh temporary folder for the test's lifetime.
class TempAssets {
public:
    TempAssets() {
        // The process id keeps test processes running side by side out of each other's folders.
        // Within one process the path is the same for every instance, so two must not live at
        // once: the second would wipe the first one's files.
        path_ = fs::temp_directory_path() / ("navbake-test-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_ / "NavMeshes");
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("GAME_ASSETS_DIR")) saved_ = old;
        ::setenv("GAME_ASSETS_DIR", path_.c_str(), 1);
    }
    ~TempAssets() {
        // A variable that was unset and one that was set to nothing both leave saved_ empty, and
        // both end up unset.
        if (saved_.empty())
            ::unsetenv("GAME_ASSETS_DIR");
        else
            ::setenv("GAME_ASSETS_DIR", saved_.c_str(), 1);
        fs::remove_all(path_);
    }
    void Write(uint64_t key, const std::string& bytes) const {
        // The stream is a temporary, closed at the end of the statement, so the whole bake is
        // written before the next read. An ofstream makes no folders, hence the NavMeshes folder
        // made in the constructor.
        std::ofstream(path_ / NavMeshBake::FileName(key), std::ios::binary) << bytes;
    }

private:
    fs::path path_;
    std::string saved_;
};

class NavMeshBakeTest : public testing_support::TestWorld {
protected:
    NavMeshBakeTest() {
        // A mesh left by an earlier test over the same ground would answer the first build and
        // keep the build count from rising.
        NavMeshCache::Clear();
        SceneObject* ground = world().CreateObject("Ground");
        ground->SetLayer(kGround);
        ground->AddComponent<MeshCollider>()->MakePlane({10, 10});
        SceneObject* wall = world().CreateObject("Wall");
        wall->SetLayer(kGround);
        // The box is 2 high, so a centre at y = 1 stands it on the plane, from y = 0 to y = 2.
        wall->transform()->SetPosition({0, 1, 0});
        wall->AddComponent<BoxCollider>()->SetSize({6, 2, 0.4f});
        surface = world().CreateObject("NavMesh")->AddComponent<NavMeshSurface>();
        // One bit per layer: 1 << 8 is 256, so objects on other layers stay out of the input.
        surface->layerMask = 1 << kGround;
    }
    ~NavMeshBakeTest() override { NavMeshCache::Clear(); }

    std::vector<unsigned char> FreshTile() {
        // Goes to the builder directly, past the cache and the bake file. The outcome is only an
        // EXPECT, which does not stop the caller, so a test that indexes into the tile asserts its
        // size first.
        NavMeshBuilder::Result r = NavMeshBuilder::Build(surface->CollectInput(), "test");
        EXPECT_EQ(r.outcome, NavMeshBuilder::Outcome::Built);
        return r.tile;
    }
    NavMeshSurface* surface = nullptr;
};

// Four builds are expected in all: the first ground, the radius of 0.3, the ground with the rock,
// and the layer mask that finds nothing. The other calls must be answered from the cache.
TEST_F(NavMeshBakeTest, OneBuildPerDistinctInputInARun) {
    const int before = NavMeshCache::buildCount();
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_EQ(NavMeshCache::buildCount(), before + 1);
    // The same ground again, and a second surface over it: shared, not built.
    ASSERT_TRUE(surface->BuildNavMesh());
    auto* second = world().CreateObject("Second")->AddComponent<NavMeshSurface>();
    second->layerMask = 1 << kGround;
    ASSERT_TRUE(second->BuildNavMesh());
    EXPECT_EQ(NavMeshCache::buildCount(), before + 1);
    EXPECT_EQ(second->meshData(), surface->meshData());
    // Other settings or moved ground are another input.
    second->agentRadius = 0.3f;
    ASSERT_TRUE(second->BuildNavMesh());
    EXPECT_EQ(NavMeshCache::buildCount(), before + 2);
    SceneObject* wall = world().CreateObject("Rock");
    wall->SetLayer(kGround);
    wall->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    // Collecting the input again is what notices the rock: the new collider changes the key, so
    // the cached mesh of the old ground no longer matches.
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_EQ(NavMeshCache::buildCount(), before + 3);
    // Nothing walkable is remembered too.
    surface->layerMask = 1 << 20;
    // Two failing calls raise the count by one only: the first runs the builder, and the second
    // gets the remembered failure.
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_EQ(NavMeshCache::buildCount(), before + 4);
}

TEST_F(NavMeshBakeTest, ABakeIsReadInsteadOfABuildAndADamagedOneIsBuiltWithAWarning) {
    TempAssets assets;
    // The key comes from the same collected input the surface will use, so the file written under
    // it is the one the surface looks for.
    const uint64_t key = surface->CollectInput().Key();
    const std::vector<unsigned char> tile = FreshTile();
    assets.Write(key, NavMeshBake::Encode(key, tile));
    // Taken after FreshTile, so that the direct build cannot disturb the comparison.
    const int before = NavMeshCache::buildCount();
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_EQ(NavMeshCache::buildCount(), before);
    // A Detour tile begins with its dtMeshHeader, so the polygon count can be read from the raw
    // bytes without loading them.
    EXPECT_EQ(surface->polygonCount(), reinterpret_cast<const dtMeshHeader*>(tile.data())->polyCount);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({2, 1, 3}, hit, 2.0f, NavMesh::AllAreas));

    // A flipped byte in the tile: refused by its digest, built instead, same mesh.
    std::string damaged = NavMeshBake::Encode(key, tile);
    // The digest was computed by Encode before this change, so it no longer fits. The XOR flips a
    // single bit, and the offset lies past the bake's own header, which therefore still reads
    // correctly.
    damaged[NavMeshBake::kHeaderSize + 200] ^= 0x40;
    assets.Write(key, damaged);
    // Without this the mesh cached by the first build would be returned and the damaged file never
    // opened.
    NavMeshCache::Clear();
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_EQ(NavMeshCache::buildCount(), before + 1);
    const std::string file = NavMeshBake::PathOf(key);
    EXPECT_TRUE(
        log().Contains(LogLevel::Warning, file + ": tile: the tile's bytes do not match their digest"))
        << testing::PrintToString(log().Messages());
    EXPECT_TRUE(log().Contains("building the navigation mesh of NavMesh instead."));
    NavMeshHit again;
    EXPECT_TRUE(NavMesh::SamplePosition({2, 1, 3}, again, 2.0f, NavMesh::AllAreas));
    EXPECT_EQ(again.position, hit.position);
}

TEST_F(NavMeshBakeTest, ForgedAndCutBakesAreRefusedWithThePlace) {
    const std::vector<unsigned char> tile = FreshTile();
    ASSERT_GT(tile.size(), 200u);
    const uint64_t key = 0x1234;
    // Shows that the untouched tile decodes, so each refusal below is due to its forged bytes and
    // not to the made-up key.
    ASSERT_TRUE(NavMeshBake::Decode(NavMeshBake::Encode(key, tile), key, "f.navmesh"));
    const auto header = [&] { return *reinterpret_cast<const dtMeshHeader*>(tile.data()); };
    // Detour lays a tile out as header, vertices, polygons, links, detail meshes, detail vertices,
    // detail triangles, tree and off-mesh connections. A vertex is three floats, 12 bytes: with a
    // header of 100 bytes and 20 vertices the polygons start at 340.
    const size_t polysAt = sizeof(dtMeshHeader) + 12 * static_cast<size_t>(header().vertCount);
    // Counted back from the end, which holds only while the tile has no off-mesh connections,
    // since those would follow the tree.
    const size_t bvAt = tile.size() - sizeof(dtBVNode) * static_cast<size_t>(header().bvNodeCount);
    const size_t detailMeshesAt = polysAt + sizeof(dtPoly) * static_cast<size_t>(header().polyCount) +
                                  sizeof(dtLink) * static_cast<size_t>(header().maxLinkCount);
    // Detour pads each section to four bytes: (n + 3) & ~3 turns 10 into 12 and leaves 12 alone.
    // The detail triangles then follow the detail vertices.
    const size_t detailTrisAt =
        detailMeshesAt +
        ((sizeof(dtPolyDetail) * static_cast<size_t>(header().detailMeshCount) + 3) & ~size_t(3)) +
        12 * static_cast<size_t>(header().detailVertCount);
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> forge;  // digest made to match afterwards
        const char* path;
    };
    // Copies the header out, changes one field and copies it back, so the byte buffer is never
    // written through a header pointer.
    auto headerField = [](std::vector<unsigned char>& t, auto member, auto value) {
        dtMeshHeader h;
        std::memcpy(&h, t.data(), sizeof h);
        h.*member = value;
        std::memcpy(t.data(), &h, sizeof h);
    };
    // The expected path names the check that refuses the tile, not always the field changed: a
    // wrong version is reported at magic, and a NaN bvQuantFactor at bmin, while a finite but huge
    // factor gets its own path.
    const Case cases[] = {
        {"another library format", [&](auto& t) { headerField(t, &dtMeshHeader::version, 6); },
         "tile/header/magic"},
        {"more vertices than bytes", [&](auto& t) { headerField(t, &dtMeshHeader::vertCount, 500); },
         "tile/header/counts"},
        {"a negative count", [&](auto& t) { headerField(t, &dtMeshHeader::detailTriCount, -4); },
         "tile/header/counts"},
        {"no links", [&](auto& t) { headerField(t, &dtMeshHeader::maxLinkCount, 0); }, "tile/header/counts"},
        {"a NaN bound", [&](auto& t) { headerField(t, &dtMeshHeader::bvQuantFactor, NAN); },
         "tile/header/bmin"},
        {"a huge quantisation", [&](auto& t) { headerField(t, &dtMeshHeader::bvQuantFactor, 1e9f); },
         "tile/header/bvQuantFactor"},
        {"a vertex index past the vertices",
         [&](auto& t) {
             dtPoly p;
             std::memcpy(&p, t.data() + polysAt, sizeof p);
             // 0xfff0 is 65520, which fits the 16-bit index but lies far past the vertices of this
             // small ground.
             p.verts[1] = 0xfff0;
             std::memcpy(t.data() + polysAt, &p, sizeof p);
         },
         "tile/polys/0/verts/1"},
        {"a polygon of nine corners",
         [&](auto& t) {
             dtPoly p;
             std::memcpy(&p, t.data() + polysAt, sizeof p);
             // A Detour polygon has room for six corners, so a count of nine would send readers
             // past its index array.
             p.vertCount = 9;
             std::memcpy(t.data() + polysAt, &p, sizeof p);
         },
         "tile/polys/0/vertCount"},
        {"a polygon whose triangles have no outer edge",
         [&](auto& t) {
             dtPolyDetail d;
             std::memcpy(&d, t.data() + detailMeshesAt, sizeof d);
             // Each detail triangle is four bytes: three corner indices and a byte of edge flags.
             // Triangle i of the first polygon has its flags at 4 * (triBase + i) + 3, and zero
             // marks none of its edges as lying on the polygon's border.
             for (int i = 0; i < d.triCount; ++i) t[detailTrisAt + 4 * (d.triBase + i) + 3] = 0;
         },
         "tile/detailMeshes/0/triCount"},
        {"a vertex a light year away",
         [&](auto& t) {
             // Finite, so a check for NaN or infinity alone would let it through. It overwrites
             // the x of the first vertex, right after the header.
             const float far = 9.46e15f;
             std::memcpy(t.data() + sizeof(dtMeshHeader), &far, sizeof far);
         },
         "tile/verts/0"},
        {"a tree jump out of the tree",
         [&](auto& t) {
             dtBVNode n;
             std::memcpy(&n, t.data() + bvAt, sizeof n);
             // A negative index in a tree node is an escape offset: the walk skips that many nodes
             // ahead, here a million, far beyond the end of the tree.
             n.i = -1000000;
             std::memcpy(t.data() + bvAt, &n, sizeof n);
         },
         "tile/bvTree/0"},
    };
    for (const Case& c : cases) {
        // Each case starts from an unharmed copy, so one forgery cannot hide behind another.
        // Encoding the copy afterwards gives it a matching digest, which takes the decoder past
        // that check to the structure.
        std::vector<unsigned char> forged = tile;
        c.forge(forged);
        auto r = NavMeshBake::Decode(NavMeshBake::Encode(key, forged), key, "f.navmesh");
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().path, c.path) << c.what << ": " << r.error().ToString();
        EXPECT_EQ(r.error().file, "f.navmesh");
    }
    // The file's own header: cut short, another key, another length.
    const std::string good = NavMeshBake::Encode(key, tile);
    EXPECT_EQ(NavMeshBake::Decode(good.substr(0, 20), key, "f").error().path, "header");
    // The header is whole here, but the tile is four bytes shorter than the size it records.
    EXPECT_EQ(NavMeshBake::Decode(good.substr(0, good.size() - 4), key, "f").error().path, "header/tileSize");
    EXPECT_EQ(NavMeshBake::Decode(good, key + 1, "f").error().path, "header/key");
    // The replacement is eight characters long, as is the part cut off, so the length stays right
    // and only the magic differs.
    EXPECT_EQ(NavMeshBake::Decode("NOTABAKE" + good.substr(8), key, "f").error().path, "header/magic");
}

// ---- the shipped scenes

struct Sample {
    bool hit;
    float x, y, z;
    // Compares the floats exactly, with no tolerance: equal tile bytes should give equal answers.
    bool operator==(const Sample&) const = default;
};

// The same query as `NavMeshSurface::SamplePosition`, straight on a mesh.
Sample SampleOn(const NavMeshData& mesh, const Vector3& p, float radius) {
    dtNavMeshQuery q;
    q.init(mesh.mesh(), 256);
    dtQueryFilter filter;
    const float c[3] = {p.x, p.y, p.z}, e[3] = {radius, radius, radius};
    dtPolyRef ref = 0;
    float n[3] = {0, 0, 0};
    // Detour reports success with a zero reference when no polygon lies in the box, so both are
    // tested. Every miss returns the same zeros and therefore compares equal.
    if (dtStatusFailed(q.findNearestPoly(c, e, &filter, &ref, n)) || ref == 0) return {false, 0, 0, 0};
    return {true, n[0], n[1], n[2]};
}

// Corners of the straight path between two points on the mesh.
std::vector<float> PathOn(const NavMeshData& mesh, const Vector3& a, const Vector3& b) {
    dtNavMeshQuery q;
    q.init(mesh.mesh(), 2048);
    dtQueryFilter filter;
    const float ext[3] = {2, 4, 2}, pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    dtPolyRef ra = 0, rb = 0;
    float na[3], nb[3];
    q.findNearestPoly(pa, ext, &filter, &ra, na);
    q.findNearestPoly(pb, ext, &filter, &rb, nb);
    // If either end finds no polygon the path is empty, and the two meshes must agree on that too.
    if (!ra || !rb) return {};
    dtPolyRef polys[256];
    int count = 0;
    // When the goal cannot be reached, Detour returns the path to the polygon nearest to it, so
    // such pairs are still compared.
    q.findPath(ra, rb, na, nb, &filter, polys, &count, 256);
    float corners[3 * 64];
    int n = 0;
    q.findStraightPath(na, nb, polys, count, corners, nullptr, nullptr, &n, 64);
    // Only the n corners written are copied, three floats each; the rest of the array is
    // uninitialised.
    return std::vector<float>(corners, corners + 3 * n);
}

TEST(ShippedNavMeshes, EverySurfaceHasABakeThatAnswersLikeAFreshBuild) {
    testing_support::TempDataFolder data;
    int surfaces = 0;
    for (const std::string& scene : SceneRegistry::SceneNames()) {
        Result<std::vector<SceneNavMesh>> meshes = SceneNavMeshes::Of(scene);
        ASSERT_TRUE(meshes) << meshes.error().ToString();
        for (const SceneNavMesh& m : *meshes) {
            SCOPED_TRACE(scene + "/" + m.surface);
            ++surfaces;
            NavMeshBuilder::Result built = NavMeshBuilder::Build(m.input, m.surface);
            ASSERT_EQ(built.outcome, NavMeshBuilder::Outcome::Built);
            NavMeshBake::ReadOutcome baked = NavMeshBake::Read(m.input.Key());
            // A missing file and an unreadable one are told apart: found covers the first, the
            // tile's own result the second.
            ASSERT_TRUE(baked.found) << "no bake " << NavMeshBake::PathOf(m.input.Key())
                                     << ": the build makes it (navmesh-bake)";
            ASSERT_TRUE(baked.tile) << baked.tile.error().ToString();
            EXPECT_TRUE(*baked.tile == built.tile)
                << "the bake differs from a fresh build: a change to the build needs a new "
                   "NavMeshInput::kRecipeVersion";
            auto fresh = NavMeshData::FromTile(built.tile), read = NavMeshData::FromTile(*baked.tile);
            ASSERT_TRUE(fresh && read);

            // Points over the ground's whole box and around it, and paths between points on it.
            Vector3 lo(1e30f), hi(-1e30f);
            // The vertices are a flat list of x, y, z, so the loop steps by three and stops before
            // an incomplete triple.
            for (size_t i = 0; i + 2 < m.input.vertices.size(); i += 3) {
                const Vector3 v(m.input.vertices[i], m.input.vertices[i + 1], m.input.vertices[i + 2]);
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            // A fixed seed gives the same points on each run, so a failure can be repeated.
            std::mt19937 rng(7);
            std::uniform_real_distribution<float> ux(lo.x - 5, hi.x + 5), uy(lo.y - 1, hi.y + 3),
                uz(lo.z - 5, hi.z + 5);
            std::vector<Vector3> onMesh;
            for (int i = 0; i < 2000; ++i) {
                const Vector3 p(ux(rng), uy(rng), uz(rng));
                for (float r : {0.5f, 2.0f, 8.0f}) {
                    const Sample a = SampleOn(*fresh, p, r), b = SampleOn(*read, p, r);
                    ASSERT_EQ(a, b) << p.x << "," << p.y << "," << p.z << " r " << r;
                    // Only the widest search feeds the path test, so a point adds at most one
                    // entry.
                    if (a.hit && r == 8.0f) onMesh.push_back({a.x, a.y, a.z});
                }
            }
            // Guards against a comparison made almost wholly of misses, which would agree without
            // showing much.
            ASSERT_GT(onMesh.size(), 100u);
            // Takes the points in separate pairs, 0 with 1, 2 with 3, and stops after 200 paths.
            for (size_t i = 0; i + 1 < onMesh.size() && i < 400; i += 2)
                ASSERT_EQ(PathOn(*fresh, onMesh[i], onMesh[i + 1]), PathOn(*read, onMesh[i], onMesh[i + 1]));
        }
    }
    // With no surface in any scene the loops would check nothing and still pass.
    EXPECT_GE(surfaces, 1);
}

}  // namespace
