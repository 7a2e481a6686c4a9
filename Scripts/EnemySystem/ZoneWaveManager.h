// Switches the listed spawn zones on and off by the player's distance to each zone's transform
// position (not the centre of its box): a zone at `activateDistance` or nearer is switched on, one
// at `deactivateDistance` or farther is switched off, and in between a zone keeps its state. It
// also holds the player and camera that zones hand to the culling of the enemies they create.
//
// A scene-local singleton: `Instance` is the manager that woke last (it tests absent once that one
// is destroyed). The player is handed to the zones once, when the manager wakes; a player set later
// reaches the distance test but not the zones. A pair with `activateDistance` above
// `deactivateDistance` is corrected when the manager wakes to `activateDistance` + 5.
#pragma once

#include <vector>

#include "Platform/Core/World.h"
#include "Platform/Rendering/Camera.h"
#include "Scripts/EnemySystem/SpawnZone.h"

class ZoneWaveManager : public platform::Behaviour {
    PLATFORM_OBJECT(ZoneWaveManager, platform::Behaviour)
public:
    static inline platform::Ref<ZoneWaveManager> Instance;

    platform::Ref<platform::Transform> player;
    platform::Ref<platform::Camera> playerCamera;
    float activateDistance = 80.0f;
    float deactivateDistance = 100.0f;
    std::vector<platform::Ref<SpawnZone>> zones;

    platform::Transform* GetPlayerTransform() const { return player.get(); }
    platform::Camera* GetPlayerCamera() const { return playerCamera.get(); }

protected:
    void Awake() override;
    void Update() override;
};
