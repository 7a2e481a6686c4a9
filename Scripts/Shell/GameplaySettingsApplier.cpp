/*
 * Copies one of three terrain presets into the scene's terrains. Enabling subscribes `ApplyAll` to
 * the settings handler's event and then applies the level the handler reports, so no change is
 * missed in between; later events take the same path. `_subscribedTo` remembers the subscription
 * until disabling ends it.
 */
#include "Scripts/Shell/GameplaySettingsApplier.h"

#include "Scripts/Shell/SettingsHandler.h"

using namespace platform;

void GameplaySettingsApplier::OnEnable() {
    // The level used when there is no handler. Nothing is subscribed then, and a handler that
    // appears later is noticed only at the next enable.
    int level = 2;
    if (SettingsHandler* handler = SettingsHandler::Instance.get()) {
        // Leaving a handler that is still recorded keeps `ApplyAll` from being registered twice.
        if (SettingsHandler* old = _subscribedTo.get())
            old->OnGraphicsLevelApplied.Remove(this, &GameplaySettingsApplier::ApplyAll);
        handler->OnGraphicsLevelApplied.Add(this, &GameplaySettingsApplier::ApplyAll);
        _subscribedTo = handler;
        level = handler->CurrentGraphicsLevel();
    }
    activeGraphicsLevel = level;
    ApplyTerrain(level);
}

void GameplaySettingsApplier::OnDisable() {
    // A handler destroyed in the meantime yields null here and is skipped; the reference is
    // cleared either way.
    if (SettingsHandler* handler = _subscribedTo.get())
        handler->OnGraphicsLevelApplied.Remove(this, &GameplaySettingsApplier::ApplyAll);
    _subscribedTo = nullptr;
}

void GameplaySettingsApplier::ApplyAll(int level) {
    activeGraphicsLevel = level;
    ApplyTerrain(level);
}

void GameplaySettingsApplier::EnsureTerrains() {
    // Entries count even when their terrains are gone, so a filled list is never searched for
    // again. If the search finds nothing, the list stays empty and the next apply searches once
    // more.
    if (!terrains.empty()) return;
    for (Terrain* t : world()->FindObjectsByType<Terrain>(true)) terrains.emplace_back(t);
}

void GameplaySettingsApplier::ApplyTerrain(int level) {
    EnsureTerrains();
    // The preset is read afresh at each apply, so a changed preset field shows at the next apply
    // and not before.
    const TerrainPreset& p = level == 0 ? lowTerrain : (level == 1 ? mediumTerrain : highTerrain);
    for (const Ref<Terrain>& ref : terrains) {
        Terrain* t = ref.get();
        if (!t) continue;
        t->detailObjectDistance = p.detailObjectDistance;
        t->detailObjectDensity = p.detailObjectDensity;
        t->treeDistance = p.treeDistance;
        t->treeBillboardDistance = p.treeBillboardDistance;
        t->treeCrossFadeLength = p.treeCrossFadeLength;
        t->heightmapPixelError = p.heightmapPixelError;
        t->basemapDistance = p.basemapDistance;
        t->drawInstanced = p.drawInstanced;
    }
}

// This shortcut and the two below take the same path as the handler's event. They change the
// terrains and `activeGraphicsLevel`, but not the level the settings handler holds.
void GameplaySettingsApplier::ApplyLow() {
    ApplyAll(0);
}
void GameplaySettingsApplier::ApplyMedium() {
    ApplyAll(1);
}
void GameplaySettingsApplier::ApplyHigh() {
    ApplyAll(2);
}

void GameplaySettingsApplier::TerrainPreset::Reflect(TypeBuilder<TerrainPreset>& b) {
    using P = TerrainPreset;
    b.Serializable()
        .Field("detailObjectDistance", &P::detailObjectDistance)
        .Field("detailObjectDensity", &P::detailObjectDensity)
        .Field("treeDistance", &P::treeDistance)
        .Field("treeBillboardDistance", &P::treeBillboardDistance)
        .Field("treeCrossFadeLength", &P::treeCrossFadeLength)
        .Field("heightmapPixelError", &P::heightmapPixelError)
        .Field("basemapDistance", &P::basemapDistance)
        .Field("drawInstanced", &P::drawInstanced)
        .StaticMethod("LowDefault", &P::LowDefault)
        .StaticMethod("MediumDefault", &P::MediumDefault)
        .StaticMethod("HighDefault", &P::HighDefault);
}

void GameplaySettingsApplier::Reflect(TypeBuilder<GameplaySettingsApplier>& b) {
    using G = GameplaySettingsApplier;
    b.Single()
        .Field("virtualCameras", &G::virtualCameras)
        .Field("terrains", &G::terrains)
        .Field("lowCameraDistance", &G::lowCameraDistance)
        .Field("mediumCameraDistance", &G::mediumCameraDistance)
        .Field("highCameraDistance", &G::highCameraDistance)
        .Field("lowTerrain", &G::lowTerrain)
        .Field("mediumTerrain", &G::mediumTerrain)
        .Field("highTerrain", &G::highTerrain)
        .Field("activeGraphicsLevel", &G::activeGraphicsLevel)
        .PrivateMethod("ApplyLow", &G::ApplyLow)
        .PrivateMethod("ApplyMedium", &G::ApplyMedium)
        .PrivateMethod("ApplyHigh", &G::ApplyHigh);
}

PLATFORM_REGISTER_TYPE(GameplaySettingsApplier::TerrainPreset, "GameplaySettingsApplier.TerrainPreset")
PLATFORM_REGISTER_TYPE(GameplaySettingsApplier, "GameplaySettingsApplier")
