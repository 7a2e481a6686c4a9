// Sets the detail of the scene's terrains from the player's graphics level: low (0), medium (1) or
// high (every other level) preset. It applies the current level when enabled and again each time
// the settings handler applies a graphics level, so moving the graphics slider changes the terrain
// at once, paused or not. Without a settings handler it applies the high preset once.
//
// The terrain list, when left empty by the designer, is filled at the first apply with every terrain
// of the loaded scenes (inactive ones included) and then kept: terrains loaded later are not added,
// destroyed ones are skipped. The camera distances and `virtualCameras` are designer data that
// nothing reads.
#pragma once

#include <vector>

#include "Platform/Core/World.h"
#include "Platform/Terrain/Terrain.h"

class SettingsHandler;

class GameplaySettingsApplier : public platform::Behaviour {
    PLATFORM_OBJECT(GameplaySettingsApplier, platform::Behaviour)
public:
    struct TerrainPreset {
        float detailObjectDistance = 140.0f;
        float detailObjectDensity = 1.0f;
        float treeDistance = 900.0f;
        float treeBillboardDistance = 250.0f;
        float treeCrossFadeLength = 45.0f;
        float heightmapPixelError = 5.0f;
        float basemapDistance = 1200.0f;
        bool drawInstanced = true;

        static TerrainPreset LowDefault() { return {30.0f, 0.3f, 200.0f, 60.0f, 10.0f, 12.0f, 200.0f, true}; }
        static TerrainPreset MediumDefault() {
            return {70.0f, 0.6f, 450.0f, 120.0f, 25.0f, 8.0f, 600.0f, true};
        }
        static TerrainPreset HighDefault() {
            return {140.0f, 1.0f, 900.0f, 250.0f, 45.0f, 5.0f, 1200.0f, true};
        }

        PLATFORM_RECORD(TerrainPreset)
    };

    std::vector<platform::Ref<platform::Component>> virtualCameras;
    std::vector<platform::Ref<platform::Terrain>> terrains;
    float lowCameraDistance = 3.0f;
    float mediumCameraDistance = 4.5f;
    float highCameraDistance = 6.5f;
    TerrainPreset lowTerrain = TerrainPreset::LowDefault();
    TerrainPreset mediumTerrain = TerrainPreset::MediumDefault();
    TerrainPreset highTerrain = TerrainPreset::HighDefault();
    int activeGraphicsLevel = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyAll(int level);
    void ApplyTerrain(int level);
    void EnsureTerrains();
    void ApplyLow();
    void ApplyMedium();
    void ApplyHigh();

    // The handler listened to, so the listener leaves the one it joined.
    platform::Ref<SettingsHandler> _subscribedTo;
};
