/*
 * Runs a loop of waves driven by two events: the end of a wave routine and the death of a tracked
 * enemy. Both lead to `StartNextWave`, and the stored `waveRoutine` handle decides which of them
 * does it: while a wave is being sent, deaths leave the start to the routine's own end. `SpawnOne`
 * picks a template, a point in the box and the ground below it, then subscribes to the new enemy's
 * death and adds it to `alive`. `Awake` has to find the box before a wave can start.
 */
#include "Scripts/EnemySystem/SpawnZone.h"

#include <cmath>
#include <string>

#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Random/Random.h"
#include "Platform/Scenes/SceneChecks.h"
#include "Scripts/EnemySystem/CorpseCleanup.h"
#include "Scripts/EnemySystem/ZoneWaveManager.h"
#include "Scripts/Gameplay/NPCCullingController.h"
#include "Scripts/LevelSystem/EnemyLevelScaler.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"
#include "Scripts/Shell/DifficultyManager.h"

using namespace platform;

namespace {

constexpr int kPlacementTries = 25;

// Product in single precision, rounded with halves to the even neighbour.
int ScaleCount(int count, float multiplier) {
    // Halves go to the even neighbour: 3 enemies at 1.5 give 4.5 and so 4, while 5 give 7.5 and so
    // 8.
    return RoundToInt(static_cast<double>(multiplier * static_cast<float>(count)));
}

}  // namespace

void SpawnZone::Awake() {
    box = GetComponent<BoxCollider>();
    if (box) {
        box->SetIsTrigger(true);
    } else {
        Log::WarningAt(this, "[SpawnZone] {0} has no BoxCollider; the zone will not spawn.", name());
    }

    if (scaleWithDifficulty) {
        if (DifficultyManager* dm = DifficultyManager::Instance.get()) {
            float m = 0.0f;
            bool known = true;
            switch (dm->CurrentDifficulty) {
                case DifficultyManager::Difficulty::Easy:
                    m = easyMultiplier;
                    break;
                case DifficultyManager::Difficulty::Medium:
                    m = mediumMultiplier;
                    break;
                case DifficultyManager::Difficulty::Hard:
                    m = hardMultiplier;
                    break;
                default:
                    // A difficulty outside the three leaves the sizes as set; scaling with the
                    // initial 0 would empty the waves.
                    known = false;
            }
            if (known) {
                minEnemies = ScaleCount(minEnemies, m);
                maxEnemies = ScaleCount(maxEnemies, m);
            }
        } else {
            Log::WarningAt(this, "[SpawnZone] {0}: no DifficultyManager; wave sizes stay unscaled.", name());
        }
    }
    // Done after scaling, so the draw in `WaveRoutine` gets an upper bound no lower than the
    // minimum: 5 and 3 become 5 and 5.
    if (maxEnemies < minEnemies) maxEnemies = minEnemies;
}

void SpawnZone::SetActive(bool value) {
    if (value == active) return;
    active = value;
    if (active) StartNextWave();
}

void SpawnZone::StartNextWave() {
    if (!active || !box || isDestroying() || !sceneObject()->activeInHierarchy()) return;
    if (waveRoutine.IsRunning()) StopRoutine(waveRoutine);
    waveRoutine = {};
    // A wave that ends inside this call (nothing to spawn) may already have started its successor
    // and stored that one's handle; keep only a handle that is still running.
    RoutineHandle started = StartRoutine(WaveRoutine());
    if (started.IsRunning()) waveRoutine = started;
}

Routine SpawnZone::WaveRoutine() {
    if (!(firstWaveInstant && firstWave)) co_await WaitSeconds(timeBetweenWaves);
    firstWave = false;
    // The upper bound is exclusive, hence the 1 added: 2 and 4 draw from 2, 3 and 4. The
    // saturating add keeps the largest int from overflowing.
    int count = Random::Range(minEnemies, SaturatingAdd(maxEnemies, 1));
    for (int i = 0; i < count; ++i) {
        SpawnOne();
        // Waits after the last enemy too, so the wave still counts as running for one more
        // interval.
        co_await WaitSeconds(spawnIntervalInWave);
    }
    // Cleared before `StartNextWave`, which stops a routine still held here; otherwise this one
    // would stop itself.
    waveRoutine = {};
    // A wave cleared before it ended (or one that tracked nobody) would otherwise leave an active
    // zone waiting for a death that never comes.
    CleanupNulls();
    if (active && alive.empty()) StartNextWave();
}

void SpawnZone::SpawnOne() {
    // Each try picks a new template and point. When all 25 fail, this enemy is left out and the
    // wave goes on with the next.
    for (int attempt = 0; attempt < kPlacementTries; ++attempt) {
        SceneObject* prefab = GetRandomEnemyPrefab();
        if (!prefab) return;
        Vector3 point = GetRandomPointXZ();
        if (Transform* p = player.get(); p && minSpawnDistanceFromPlayer > 0.0f) {
            Vector3 pp = p->position();
            float dx = point.x - pp.x;
            float dz = point.z - pp.z;
            // Distance is measured on the ground plane, ignoring height: offsets of 6 and 8 give
            // 10, which passes a minimum of 10.
            if (std::sqrt(dx * dx + dz * dz) < minSpawnDistanceFromPlayer) continue;
        }
        Vector3 groundPos;
        Quaternion groundRot;
        if (!TryProjectToGround(point, groundPos, groundRot)) continue;

        SceneObject* enemy = world()->Instantiate(*prefab, groundPos, groundRot);
        if (!enemy) return;

        PlayerLevelSystem* levels = PlayerLevelSystem::Instance();
        int playerLevel = levels ? levels->Level() : 1;
        EnemyHealth* hp = enemy->GetComponent<EnemyHealth>();
        if (EnemyLevelScaler* scaler = enemy->GetComponent<EnemyLevelScaler>()) {
            if (hp && scaler->baseMaxHealth <= 0) scaler->baseMaxHealth = hp->MaxHealth();
            scaler->Apply(playerLevel);
        }
        if (NPCCullingController* culling = enemy->GetComponent<NPCCullingController>()) {
            ZoneWaveManager* manager = ZoneWaveManager::Instance.get();
            if (!culling->AreAllReferencesSet() && manager)
                culling->SetReferences(manager->GetPlayerTransform(), manager->GetPlayerCamera());
        }
        // An enemy without `EnemyHealth` is still created, but the zone does not wait for it.
        if (hp) {
            hp->Died.Add(this, &SpawnZone::OnEnemyDied);
            alive.emplace_back(hp);
        }
        return;
    }
}

SceneObject* SpawnZone::GetRandomEnemyPrefab() {
    auto usable = [](const ZoneEnemy& e) { return e.prefab && e.weight > 0.0f; };
    float total = 0.0f;
    for (const ZoneEnemy& e : enemies)
        if (usable(e)) total += e.weight;
    // The total is 0 when the list is empty or has no usable entry; no random number is drawn
    // then.
    if (!(total > 0.0f)) return nullptr;

    // Walks the usable weights, subtracting each from the draw. With weights 1 and 3, a value of
    // 0.5 gives 2, then 1, then -2, so the second entry is picked; a value of 0.2 gives 0.8, then
    // -0.2, the first.
    float r = Random::Value() * total;
    for (const ZoneEnemy& e : enemies) {
        if (!usable(e)) continue;
        r -= e.weight;
        if (r <= 0.0f) return e.prefab.get();
    }
    return nullptr;  // rounding left a remainder at the top of the range
}

Vector3 SpawnZone::GetRandomPointXZ() const {
    // Two statements fix the order of the draws, since C++ leaves the order of function arguments
    // open.
    float u = Random::Range(-0.5f, 0.5f);
    float v = Random::Range(-0.5f, 0.5f);
    const BoxCollider* b = box.get();
    Vector3 size = b ? b->size() : Vector3(0, 0, 0);
    Vector3 center = b ? b->center() : Vector3(0, 0, 0);
    // The height is the box's middle; with size 10 and centre 2 on x, the point lies between -3
    // and 7.
    Vector3 local(u * size.x + center.x, center.y, v * size.z + center.z);
    return transform()->TransformPoint(local);
}

bool SpawnZone::TryProjectToGround(const Vector3& xz, Vector3& groundPos, Quaternion& groundRot) const {
    Vector3 origin(xz.x, xz.y + rayStartHeight, xz.z);
    RaycastHit hit;
    // Starts above the point and looks down: 500 up and 1200 long reaches 700 below it. Triggers
    // are ignored, or the zone's own box could count as ground.
    if (Physics::Raycast(origin, Vector3(0, -1, 0), hit, rayDistance, groundMask,
                         QueryTriggerInteraction::Ignore)) {
        groundPos = hit.point;
        groundRot = FromToRotation(Vector3(0, 1, 0), hit.normal);
        return true;
    }
    groundPos = Vector3(0, 0, 0);
    groundRot = Quaternion(1, 0, 0, 0);
    return false;
}

void SpawnZone::ResetZone(bool despawnAlive) {
    // A wave stopped here does not reach its closing lines, so it starts no successor; `active` is
    // left alone.
    if (waveRoutine.IsRunning()) StopRoutine(waveRoutine);
    waveRoutine = {};
    firstWave = true;
    if (despawnAlive) {
        for (size_t i = alive.size(); i-- > 0;)
            if (EnemyHealth* hp = alive[i].get()) world()->Destroy(hp->sceneObject());
    }
    alive.clear();
}

void SpawnZone::OnEnemyDied(EnemyHealth* hp) {
    if (!hp) return;
    hp->Died.Remove(this, &SpawnZone::OnEnemyDied);
    std::erase_if(alive, [hp](const Ref<EnemyHealth>& e) { return e == hp; });

    CorpseCleanup* cleanup = hp->GetComponent<CorpseCleanup>();
    // An enemy without its own cleanup gets one here, so `destroyCorpseAfter` applies either way.
    if (!cleanup) cleanup = hp->sceneObject()->AddComponent<CorpseCleanup>();
    if (cleanup) cleanup->DestroyAfterTime(destroyCorpseAfter);

    CleanupNulls();
    // While a wave is being sent, its routine makes this same test when it ends; starting here as
    // well would cut it short.
    if (active && alive.empty() && !waveRoutine.IsRunning()) StartNextWave();
}

void SpawnZone::CleanupNulls() {
    // Runs from the back, so erasing an entry does not shift those still to be looked at.
    for (size_t i = alive.size(); i-- > 0;)
        if (!alive[i]) alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(i));
}

void SpawnZone::Reflect(TypeBuilder<SpawnZone>& b) {
    b.Field("minEnemies", &SpawnZone::minEnemies)
        .Field("maxEnemies", &SpawnZone::maxEnemies)
        .Field("enemies", &SpawnZone::enemies)
        .Field("firstWaveInstant", &SpawnZone::firstWaveInstant)
        .Field("timeBetweenWaves", &SpawnZone::timeBetweenWaves)
        .Field("spawnIntervalInWave", &SpawnZone::spawnIntervalInWave)
        .Field("groundMask", &SpawnZone::groundMask)
        .Field("rayStartHeight", &SpawnZone::rayStartHeight)
        .Field("rayDistance", &SpawnZone::rayDistance)
        .Field("minSpawnDistanceFromPlayer", &SpawnZone::minSpawnDistanceFromPlayer)
        .Field("destroyCorpseAfter", &SpawnZone::destroyCorpseAfter)
        .PrivateField("box", &SpawnZone::box)
        .Property("Box", &SpawnZone::Box)
        .PrivateField("alive", &SpawnZone::alive)
        .PrivateField("waveRoutine", &SpawnZone::waveRoutine)
        .PrivateField("active", &SpawnZone::active)
        .PrivateField("firstWave", &SpawnZone::firstWave)
        .PrivateField("player", &SpawnZone::player)
        .Field("scaleWithDifficulty", &SpawnZone::scaleWithDifficulty)
        .Field("easyMultiplier", &SpawnZone::easyMultiplier)
        .Field("mediumMultiplier", &SpawnZone::mediumMultiplier)
        .Field("hardMultiplier", &SpawnZone::hardMultiplier)
        .Property("IsActive", &SpawnZone::IsActive)
        .Method("SetActive", &SpawnZone::SetActive)
        .Method("ResetZone", &SpawnZone::ResetZone);
}

PLATFORM_REGISTER_TYPE(SpawnZone, "SpawnZone")

// Data that loads and runs but can never do what the designer meant.
PLATFORM_SCENE_CHECK(SpawnZone, [](const SpawnZone& z, platform::SceneCheckNotes& notes) {
    if (z.groundMask.value == 0)
        notes.Warn("groundMask", "names no layer: no ground ray can hit, so the zone never spawns");
    if (z.minEnemies < 0)
        notes.Warn("minEnemies",
                   "is " + std::to_string(z.minEnemies) + "; a wave cannot have fewer than 0 enemies");
    if (z.maxEnemies < z.minEnemies)
        notes.Warn("maxEnemies", "is " + std::to_string(z.maxEnemies) + ", below minEnemies (" +
                                     std::to_string(z.minEnemies) + "); every wave has minEnemies enemies");
    // One note covers both waits; when both are negative, the first is named.
    if (z.timeBetweenWaves < 0 || z.spawnIntervalInWave < 0)
        notes.Warn(z.timeBetweenWaves < 0 ? "timeBetweenWaves" : "spawnIntervalInWave",
                   "is negative; a wait cannot be");
})
