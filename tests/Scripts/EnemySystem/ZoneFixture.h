// Shared set-up of the spawn-zone tests: flat ground on its own layer (top face at y = 0), enemy
// templates, zones built with their settings before they wake, and a probe component that records
// the game time at which each copy of a template wakes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Physics/BoxCollider.h"
#include "Scripts/EnemySystem/EnemyHealth.h"
#include "Scripts/EnemySystem/SpawnZone.h"
#include "Support/RandomHelpers.h"
#include "Support/TestWorld.h"

// Records when each copy wakes; put it on a template to count spawns.
class ZoneSpawnProbe : public platform::Behaviour {
    PLATFORM_OBJECT(ZoneSpawnProbe, platform::Behaviour)
public:
    static std::vector<double>& Times() {
        static std::vector<double> t;
        return t;
    }

protected:
    void Awake() override { Times().push_back(world()->time().time); }
};

class ZoneTest : public testing_support::TestWorld {
protected:
    static constexpr int kGroundLayer = 3;
    static constexpr int kGroundMask = 1 << kGroundLayer;
    static constexpr double kFrame = 1.0 / 64.0;

    ZoneTest() {
        ZoneSpawnProbe::Times().clear();
        ground = world().CreateObject("Ground");
        ground->SetLayer(kGroundLayer);
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->SetSize({1000, 1, 1000});
        grunt = EnemyTemplate("Grunt");
    }
    ~ZoneTest() override { ZoneSpawnProbe::Times().clear(); }

    // A dormant template with a spawn probe and, unless told otherwise, an `EnemyHealth`.
    platform::SceneObject* EnemyTemplate(const std::string& name, bool withHealth = true) {
        platform::SceneObject* t = world().CreateTemplate(name);
        t->AddComponent<ZoneSpawnProbe>();
        if (withHealth) t->AddComponent<EnemyHealth>();
        return t;
    }

    // A zone whose settings `setup` changes before it wakes. Defaults here: a 10 x 2 x 10 box, the
    // ground mask, `grunt` as the only enemy and no difficulty scaling.
    SpawnZone* MakeZone(platform::Vector3 position, const std::function<void(SpawnZone&)>& setup = {},
                        bool withBox = true) {
        world().BeginBuild();
        platform::SceneObject* o = world().CreateObject("Zone");
        o->transform()->SetPosition(position);
        if (withBox) o->AddComponent<platform::BoxCollider>()->SetSize({10, 2, 10});
        SpawnZone* z = o->AddComponent<SpawnZone>();
        z->groundMask = kGroundMask;
        z->scaleWithDifficulty = false;
        z->enemies = {ZoneEnemy{grunt, 1.0f}};
        if (setup) setup(*z);
        world().EndBuild({o});
        return z;
    }

    size_t Spawned() const { return ZoneSpawnProbe::Times().size(); }

    // Runs frames until `n` copies have woken (or `limit` seconds passed); the game time then.
    double RunUntilSpawned(size_t n, double limit = 30.0) {
        double end = world().time().time + limit;
        while (Spawned() < n && world().time().time < end) Frames(1);
        return world().time().time;
    }

    platform::SceneObject* ground = nullptr;
    platform::SceneObject* grunt = nullptr;
};
