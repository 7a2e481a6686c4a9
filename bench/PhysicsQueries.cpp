// Ray casts and sphere overlaps on a scene of 10,000 box colliders through the physics service
// (broadphase tree plus exact shape tests), each against a brute-force loop that tests every box
// analytically, over the same boxes and the same rays in the same run. Both must agree on every
// query before anything is timed.
#include <benchmark/benchmark.h>

#include "Ratios.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/RayTests.h"

using namespace platform;

namespace {

constexpr int kColliders = 10000;
// The number of rays and also of sphere centres; the timed loops wrap around after this many
// queries.
constexpr int kQueries = 512;
constexpr float kArea = 1000.0f;  // the boxes stand on a 1 km square
constexpr float kRayLength = 200.0f;
constexpr float kOverlapRadius = 6.0f;

// A copy of a collider's pose taken when the scene is built. The brute-force loops read only this
// copy, so a collider that moves later no longer matches its entry.
struct Box {
    Vector3 center;
    glm::mat3 toLocal;  // world to box axes
    Vector3 half;
    Collider* collider;
};

struct Ray {
    Vector3 origin, direction;
};

// The world owns the objects, and boxes only points at their colliders, so the world must live as
// long as the boxes are used.
struct Scene {
    std::unique_ptr<World> world;
    std::vector<Box> boxes;
    std::vector<Ray> rays;
    std::vector<Vector3> centers;

    Scene() {
        Log::SetConsole(false);
        world = std::make_unique<World>();
        // The fixed seed makes a given build draw the same boxes, rays and centres on every run,
        // so its timings and hit counts can be compared.
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> across(-kArea / 2, kArea / 2), height(0.0f, 20.0f),
            size(0.5f, 4.0f), angle(0.0f, 360.0f), tilt(-20.0f, 20.0f), unit(-1.0f, 1.0f);
        for (int i = 0; i < kColliders; ++i) {
            SceneObject* o = world->CreateObject("Box");
            o->transform()->SetPosition({across(rng), height(rng), across(rng)});
            o->transform()->SetEulerAngles({tilt(rng), angle(rng), tilt(rng)});
            auto* c = o->AddComponent<BoxCollider>();
            c->SetSize({size(rng), size(rng), size(rng)});
            // The inverse rotation turns world directions into box axes, and half the size gives
            // the extents on either side of the centre. Boxes are stored in creation order, which
            // the overlap comparison relies on.
            boxes.push_back({o->transform()->position(),
                             glm::mat3_cast(glm::inverse(o->transform()->rotation())), c->size() * 0.5f, c});
        }
        for (int i = 0; i < kQueries; ++i) {
            Vector3 origin(across(rng), height(rng), across(rng));
            // Scaling y by 0.2 keeps these rays fairly flat, so they travel among the boxes
            // instead of soon leaving the layer where they stand.
            Vector3 dir(unit(rng), unit(rng) * 0.2f, unit(rng));
            // Every fourth ray, 128 of the 512, is a ground ray. From a height of 500 it needs
            // about 480 units to reach the boxes, more than kRayLength, so ReachOf gives such rays
            // a longer limit.
            if (i % 4 == 0) {  // ground rays: straight down from high above
                origin.y = 500.0f;
                dir = Vector3(0, -1, 0);
            }
            // Unit length makes the hit distance a length in world units, comparable with the
            // reach.
            rays.push_back({origin, glm::normalize(dir)});
            centers.push_back({across(rng), height(rng), across(rng)});
        }
        // Runs after the last box is placed and before any query is made.
        Physics::SyncTransforms();
    }
};

// Built on first use and shared by all the benchmarks here, so a benchmark that changes the scene
// must put it back.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Takes each ray into the box's own axes and keeps the nearest hit. Rotation preserves length, so
// distances found in different boxes' axes compare directly. On a miss out is left untouched; on a
// hit only its distance and collider are set.
bool BruteRaycast(const Scene& s, const Ray& ray, float maxDistance, RaycastHit& out) {
    const Box* best = nullptr;
    physics::RayShapeHit bestHit;
    // Applies the same height rule as ReachOf, so a ray starting above 400 gets 1200 whatever
    // maxDistance says.
    float limit = ray.origin.y > 400.0f ? 1200.0f : maxDistance;
    for (const Box& b : s.boxes) {
        physics::RayShapeHit h;
        const Vector3 o = b.toLocal * (ray.origin - b.center);
        const Vector3 d = b.toLocal * ray.direction;
        // The search limit shrinks to the best hit so far: after a hit at 80, a later box counts
        // only if it is nearer, say at 50. The strict comparison keeps the earlier box on a tie.
        if (physics::RayBox(o, d, b.half, best ? bestHit.distance : limit, h) &&
            (!best || h.distance < bestHit.distance)) {
            best = &b;
            bestHit = h;
        }
    }
    if (!best) return false;
    out.distance = bestHit.distance;
    out.collider = best->collider;
    return true;
}

void BruteOverlap(const Scene& s, const Vector3& center, float radius, std::vector<Collider*>& out) {
    out.clear();
    for (const Box& b : s.boxes) {
        const Vector3 local = b.toLocal * (center - b.center);
        // Clamping gives the point of the box nearest to the sphere's centre; a centre inside the
        // box is its own nearest point, so its distance is zero and it counts as an overlap.
        const Vector3 closest = glm::clamp(local, -b.half, b.half);
        const Vector3 d = local - closest;
        // Compares squares to avoid a root, and touching counts. With half extents of 1 and a
        // local centre at (7, 0, 0), the gap is 6 and 36 <= 36 holds for the radius of 6.
        if (glm::dot(d, d) <= radius * radius) out.push_back(b.collider);  // already in scene order
    }
}

// Tells ground rays, which start at 500, from the others, which start no higher than 20.
float ReachOf(const Ray& r) {
    return r.origin.y > 400.0f ? 1200.0f : kRayLength;
}

// Both ways must find the same collider at the same distance, and the same overlap lists.
void Verify(Scene& s) {
    // Each benchmark calls Verify, and benchmark functions may be entered several times, so the
    // flag limits the check to one pass.
    static bool done = false;
    if (done) return;
    done = true;
    int hits = 0, overlaps = 0;
    for (const Ray& r : s.rays) {
        RaycastHit a, b;
        bool ha = Physics::Raycast(r.origin, r.direction, a, ReachOf(r));
        bool hb = BruteRaycast(s, r, ReachOf(r), b);
        // Colliders and distances are compared only when both ways hit. The tolerance of 0.001
        // allows for rounding, as the two ways may compute the distance differently.
        if (ha != hb || (ha && (a.collider != b.collider || std::abs(a.distance - b.distance) > 1e-3f))) {
            std::fprintf(stderr, "ray cast results differ\n");
            std::abort();
        }
        hits += ha;
    }
    std::vector<Collider*> brute;
    for (const Vector3& c : s.centers) {
        BruteOverlap(s, c, kOverlapRadius, brute);
        auto got = Physics::OverlapSphere(c, kOverlapRadius);
        // Compares the vectors element by element, so the physics service must return the
        // colliders in scene order as well as the right set.
        if (got != brute) {
            std::fprintf(stderr, "overlap results differ %zu vs %zu\n", got.size(), brute.size());
            for (const Box& b : s.boxes) {
                bool inA = std::find(got.begin(), got.end(), b.collider) != got.end();
                bool inB = std::find(brute.begin(), brute.end(), b.collider) != brute.end();
                // Lists only the boxes that one side found and the other did not. A printed
                // distance close to the radius points to a rounding difference at the edge.
                if (inA != inB) {
                    const Vector3 local = b.toLocal * (c - b.center);
                    const Vector3 d = local - glm::clamp(local, -b.half, b.half);
                    std::fprintf(stderr, "  physics %d brute %d dist %g half %g %g %g local %g %g %g\n", inA,
                                 inB, glm::length(d), b.half.x, b.half.y, b.half.z, local.x, local.y,
                                 local.z);
                }
            }
            std::abort();
        }
        overlaps += static_cast<int>(brute.size());
    }
    std::fprintf(stderr, "%d colliders; %d of %d rays hit; %d overlaps in %d spheres\n", kColliders, hits,
                 kQueries, overlaps, kQueries);
}

void BM_Raycast_Physics(benchmark::State& state) {
    Scene& s = TheScene();
    Verify(s);
    size_t i = 0;
    for (auto _ : state) {
        // Walks the rays in order and wraps, so this loop and the brute-force one are timed on the
        // same sequence.
        const Ray& r = s.rays[i++ % s.rays.size()];
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, ReachOf(r)));
    }
}
BENCHMARK(BM_Raycast_Physics);

void BM_Raycast_BruteForce(benchmark::State& state) {
    Scene& s = TheScene();
    Verify(s);
    size_t i = 0;
    for (auto _ : state) {
        const Ray& r = s.rays[i++ % s.rays.size()];
        RaycastHit hit;
        benchmark::DoNotOptimize(BruteRaycast(s, r, ReachOf(r), hit));
    }
}
BENCHMARK(BM_Raycast_BruteForce);

// The first query after any transform moved pays one pass over the colliders to find the moves.
void BM_Raycast_Physics_AfterAMove(benchmark::State& state) {
    Scene& s = TheScene();
    Verify(s);
    Transform* moved = s.boxes[0].collider->transform();
    const Vector3 home = moved->position();
    size_t i = 0;
    for (auto _ : state) {
        // Alternates between home and 0.001 above it, so from the second pass on each query
        // follows a real change of position, while the scene stays almost the same. The parity is
        // read before i is advanced below.
        moved->SetPosition(home + Vector3(0, (i & 1) ? 0.001f : 0.0f, 0));
        const Ray& r = s.rays[i++ % s.rays.size()];
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, ReachOf(r)));
    }
    // The other benchmarks share this scene and Verify does not run again, so the box must end
    // where its stored copy says it is.
    moved->SetPosition(home);
}
BENCHMARK(BM_Raycast_Physics_AfterAMove);

void BM_OverlapSphere_Physics(benchmark::State& state) {
    Scene& s = TheScene();
    Verify(s);
    size_t i = 0;
    for (auto _ : state) {
        // The result is a new list on each call, so building it is part of the time.
        auto found = Physics::OverlapSphere(s.centers[i++ % s.centers.size()], kOverlapRadius);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_OverlapSphere_Physics);

void BM_OverlapSphere_BruteForce(benchmark::State& state) {
    Scene& s = TheScene();
    Verify(s);
    // Declared outside the loop so its capacity is reused; BruteOverlap clears it at the start of
    // each query.
    std::vector<Collider*> found;
    size_t i = 0;
    for (auto _ : state) {
        BruteOverlap(s, s.centers[i++ % s.centers.size()], kOverlapRadius, found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_OverlapSphere_BruteForce);

}  // namespace

namespace {
// Printed as "how many times faster than brute force" (baseline over subject).
[[maybe_unused]] const bool kRatios =
    bench::Ratio("brute-force ray cast / engine ray cast (x faster)", "BM_Raycast_BruteForce",
                 "BM_Raycast_Physics") &&
    bench::Ratio("brute-force ray cast / engine ray cast right after one move (x faster)",
                 "BM_Raycast_BruteForce", "BM_Raycast_Physics_AfterAMove") &&
    bench::Ratio("brute-force overlap / engine overlap (x faster)", "BM_OverlapSphere_BruteForce",
                 "BM_OverlapSphere_Physics");
}  // namespace

BENCH_MAIN()
