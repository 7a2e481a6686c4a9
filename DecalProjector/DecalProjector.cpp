/*
 * Copies decal settings into the projector on the same object and can move chosen objects to a
 * temporary layer so that the decal reaches them. SetupProjector copies the settings from Awake,
 * and the two setters later change field and projector together. A temporary projection is a
 * routine that records layers, moves the objects, waits and calls RestoreMoved. A new projection,
 * disabling and destroying go through the same RestoreMoved, which does nothing unless `_waiting`
 * is set.
 */
#include "DecalProjector/DecalProjector.h"

#include <unordered_map>
#include <unordered_set>

#include "Platform/Core/Log.h"

using namespace platform;

void DecalProjector::Awake() {
    _proj = GetComponent<Projector>();
    SetupProjector();
}

void DecalProjector::SetupProjector() {
    if (!_proj) _proj = GetComponent<Projector>();
    Projector* p = _proj.get();
    if (!p) return;
    p->orthographic = true;
    p->orthographicSize = orthoSize;
    p->nearClipPlane = nearClip;
    p->farClipPlane = farClip;
    p->material = decalMaterial;
    // The projector takes the layers to skip, so the mask is inverted: targets 0 and 2 (value 5)
    // skip every layer but those two.
    p->ignoreLayers = ~targetLayers.value;
}

void DecalProjector::SetDecalMaterial(std::shared_ptr<Material> mat) {
    decalMaterial = std::move(mat);
    if (Projector* p = _proj.get()) p->material = decalMaterial;
}

void DecalProjector::SetTargetLayers(LayerMask layers) {
    targetLayers = layers;
    if (Projector* p = _proj.get()) p->ignoreLayers = ~layers.value;
}

void DecalProjector::ProjectOnObjectsTemporarily(const std::vector<Ref<SceneObject>>& objectsToAffect,
                                                 float duration) {
    if (tempDecalLayer < 0 || tempDecalLayer >= LayerMask::kLayerCount) {
        Log::WarningAt(this, "[DecalProjector] tempDecalLayer {0} is outside 0..31; nothing is projected.",
                       tempDecalLayer);
        return;
    }
    if (_restoreCoroutine.IsRunning()) StopRoutine(_restoreCoroutine);
    // This must come before the new routine records layers; otherwise objects still on the
    // temporary layer would have it recorded as their original one.
    RestoreMoved();
    _restoreCoroutine = StartRoutine(AssignTempLayerAndRestore(objectsToAffect, duration));
}

// The list is taken by value because the routine outlives the call that started it.
Routine DecalProjector::AssignTempLayerAndRestore(std::vector<Ref<SceneObject>> objectsToAffect,
                                                  float duration) {
    _originalLayers.clear();
    std::unordered_set<const Renderer*> seen;
    std::unordered_map<const SceneObject*, int> before;  // an object's layer before this projection
    for (const Ref<SceneObject>& ref : objectsToAffect) {
        SceneObject* obj = ref.get();
        if (!obj) continue;
        for (Renderer* r : obj->GetComponentsInChildren<Renderer>(true)) {
            SceneObject* owner = r->sceneObject();
            // try_emplace keeps the first value: an object on layer 3 with two renderers stores 3,
            // moves to 31, and its second renderer still gets 3 from the map although layer() now
            // says 31.
            auto [it, fresh] = before.try_emplace(owner, owner->layer());
            if (seen.insert(r).second) _originalLayers.push_back({Ref<Renderer>(r), it->second});
            owner->SetLayer(tempDecalLayer);
        }
    }
    // The shift is unsigned because layer 31 lands on the sign bit of an int.
    _tempBit = static_cast<int>(1u << tempDecalLayer);
    _tempBitAdded = (targetLayers.value & _tempBit) == 0;
    SetTargetLayers(LayerMask(targetLayers.value | _tempBit));
    _waiting = true;

    co_await WaitSeconds(duration);
    RestoreMoved();
}

void DecalProjector::RestoreMoved() {
    if (!_waiting) return;
    _waiting = false;
    for (const Moved& m : _originalLayers)
        if (Renderer* r = m.renderer.get()) r->sceneObject()->SetLayer(m.layer);
    _originalLayers.clear();
    // Only the temporary bit is cleared from the mask as it is now, so other layers set during the
    // wait stay.
    if (_tempBitAdded) SetTargetLayers(LayerMask(targetLayers.value & ~_tempBit));
    _tempBitAdded = false;
}

void DecalProjector::OnDisable() {
    if (_restoreCoroutine.IsRunning()) StopRoutine(_restoreCoroutine);
    RestoreMoved();
}

void DecalProjector::OnDestroy() {
    RestoreMoved();
}

void DecalProjector::Reflect(TypeBuilder<DecalProjector>& b) {
    b.Requires<Projector>()
        .Field("targetLayers", &DecalProjector::targetLayers)
        .Field("decalMaterial", &DecalProjector::decalMaterial)
        .Field("orthoSize", &DecalProjector::orthoSize)
        .Field("nearClip", &DecalProjector::nearClip)
        .Field("farClip", &DecalProjector::farClip)
        .Field("ignoreGlobalLight", &DecalProjector::ignoreGlobalLight)
        .Field("tempDecalLayer", &DecalProjector::tempDecalLayer)
        .Property("isProjecting", &DecalProjector::isProjecting)
        .Method("SetDecalMaterial", &DecalProjector::SetDecalMaterial)
        .Method("SetTargetLayers", &DecalProjector::SetTargetLayers)
        .Method("ProjectOnObjectsTemporarily", &DecalProjector::ProjectOnObjectsTemporarily);
}

PLATFORM_REGISTER_TYPE(DecalProjector, "DecalProjector")
