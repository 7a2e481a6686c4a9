/*
 * Measures the player's distance to each listed zone every frame and calls `SetActive` just when
 * the zone's state has to change. Without a player or zones it does nothing, and empty list
 * entries are skipped.
 */
#include "Scripts/EnemySystem/ZoneWaveManager.h"

using namespace platform;

void ZoneWaveManager::Awake() {
    Instance = this;
    if (activateDistance > deactivateDistance) deactivateDistance = activateDistance + 5.0f;
    for (const Ref<SpawnZone>& zone : zones)
        if (SpawnZone* z = zone.get()) z->SetPlayer(player.get());
}

void ZoneWaveManager::Update() {
    Transform* p = player.get();
    if (!p || zones.empty()) return;
    Vector3 origin = p->position();
    // By index: switching a zone on spawns enemies, whose wakes may run arbitrary code.
    for (size_t i = 0; i < zones.size(); ++i) {
        SpawnZone* z = zones[i].get();
        if (!z) continue;
        float d = glm::distance(origin, z->transform()->position());
        // The gap between the two distances stops a zone from flickering at the border: with 80
        // and 100, one switched on at 79 stays on at 95 and goes off at 100.
        if (d <= activateDistance) {
            if (!z->IsActive()) z->SetActive(true);
        } else if (d >= deactivateDistance && z->IsActive()) {
            z->SetActive(false);
        }
    }
}

void ZoneWaveManager::Reflect(TypeBuilder<ZoneWaveManager>& b) {
    b.StaticField("Instance", &ZoneWaveManager::Instance)
        .Field("player", &ZoneWaveManager::player)
        .Field("playerCamera", &ZoneWaveManager::playerCamera)
        .Field("activateDistance", &ZoneWaveManager::activateDistance)
        .Field("deactivateDistance", &ZoneWaveManager::deactivateDistance)
        .Field("zones", &ZoneWaveManager::zones);
}

PLATFORM_REGISTER_TYPE(ZoneWaveManager, "ZoneWaveManager")
