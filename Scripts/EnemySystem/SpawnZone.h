// A box-shaped volume that sends waves of enemies while it is active. Each wave draws its size from
// [minEnemies, maxEnemies], then creates that many enemies `spawnIntervalInWave` seconds apart, each
// from a template picked by weight and dropped onto the ground at a random point inside the box. The
// zone tracks every enemy that carries an `EnemyHealth` until it reports its death (which includes
// being disabled or deactivated, e.g. by culling); the death hands the corpse to a `CorpseCleanup`.
// When the last tracked enemy of an active zone is gone and no wave is being sent, the next wave
// follows after `timeBetweenWaves` seconds.
//
// Zones never switch themselves on: `ZoneWaveManager` (or another caller of `SetActive`) does.
// Deactivating only stops new waves from starting; a running wave goes on and enemies stay tracked.
// All waits are game time. The zone needs a `BoxCollider` on its own object (made a trigger when it
// wakes); without one it warns once and stays inert. Wave sizes are scaled once, when the zone wakes,
// by the story difficulty of `DifficultyManager` (halves to even); without a manager they stay as set.
//
// Random draws, in this order: the wave size; then for every placement try the template pick (one
// draw) and the point (two draws: u, then v).
#pragma once

#include <vector>

#include "Platform/Core/World.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Rendering/LayerMask.h"
#include "Scripts/EnemySystem/EnemyHealth.h"
#include "Scripts/EnemySystem/ZoneEnemy.h"

class SpawnZone : public platform::Behaviour {
    PLATFORM_OBJECT(SpawnZone, platform::Behaviour)
public:
    int minEnemies = 2;
    int maxEnemies = 4;
    std::vector<ZoneEnemy> enemies;
    bool firstWaveInstant = true;
    float timeBetweenWaves = 8.0f;
    float spawnIntervalInWave = 0.3f;
    // With no layer set no ground ray hits, and nothing spawns.
    platform::LayerMask groundMask;
    float rayStartHeight = 500.0f;
    float rayDistance = 1200.0f;
    float minSpawnDistanceFromPlayer = 0.0f;
    float destroyCorpseAfter = 10.0f;

    // The spawn volume found when the zone woke (absent before, or when the object has none).
    const platform::Ref<platform::BoxCollider>& Box() const { return box; }

    void SetPlayer(platform::Transform* playerTransform) { player = playerTransform; }
    // Switching on starts a wave routine at once (the first wave is instant when
    // `firstWaveInstant`); switching off changes nothing else. Setting the current value does nothing.
    void SetActive(bool value);
    bool IsActive() const { return active; }
    // Back to the first-wave state without switching the zone: stops the wave routine, forgets the
    // tracked enemies (destroying their objects when `despawnAlive`).
    void ResetZone(bool despawnAlive);

    // The tracked enemies, in order of creation.
    const std::vector<platform::Ref<EnemyHealth>>& Alive() const { return alive; }
    bool IsSendingWave() const { return waveRoutine.IsRunning(); }

protected:
    void Awake() override;

private:
    void StartNextWave();
    platform::Routine WaveRoutine();
    void SpawnOne();
    platform::SceneObject* GetRandomEnemyPrefab();
    platform::Vector3 GetRandomPointXZ() const;
    bool TryProjectToGround(const platform::Vector3& xz, platform::Vector3& groundPos,
                            platform::Quaternion& groundRot) const;
    void OnEnemyDied(EnemyHealth* hp);
    void CleanupNulls();

    platform::Ref<platform::BoxCollider> box;
    std::vector<platform::Ref<EnemyHealth>> alive;
    platform::RoutineHandle waveRoutine;
    bool active = false;
    bool firstWave = true;
    platform::Ref<platform::Transform> player;

public:
    bool scaleWithDifficulty = true;
    float easyMultiplier = 1.0f;
    float mediumMultiplier = 1.5f;
    float hardMultiplier = 2.0f;
};
