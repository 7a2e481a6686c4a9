// Sets the projector on its object up as an orthographic decal (volume size, clip planes,
// material) that paints only `targetLayers`, and can paint chosen objects for a while: their
// renderers' objects move to the layer `tempDecalLayer`, that layer joins the target layers, and
// after `duration` seconds of game time (frozen while the time scale is 0) the objects go back.
//
// Bookkeeping of a temporary projection: each object keeps the layer it had before the projection
// (also when it carries several renderers or is reached twice); a new projection first puts back
// what the waiting one moved; disabling or destroying the component ends a waiting projection the
// same way; the temporary layer's bit leaves `targetLayers` again at the end unless it was there
// before. A `tempDecalLayer` outside 0..31 refuses the projection with a warning. Without a
// projector on the object the settings are only kept (a temporary projection still moves and puts
// back its objects).
//
// Editor-only hooks (a new material with the shader "Custom/ProjectorMultiply" when a designer adds
// or resets the component, re-applying settings when they are edited) do not exist in the built game.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Core/World.h"
#include "Platform/Rendering/LayerMask.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Projector.h"
#include "Platform/Rendering/Renderer.h"

class DecalProjector : public platform::Behaviour {
    PLATFORM_OBJECT(DecalProjector, platform::Behaviour)
public:
    platform::LayerMask targetLayers = -1;  // every layer
    std::shared_ptr<platform::Material> decalMaterial;
    float orthoSize = 5.0f;
    float nearClip = 0.1f;
    float farClip = 20.0f;
    bool ignoreGlobalLight = true;  // designer setting; nothing reads it
    int tempDecalLayer = 31;

    void SetDecalMaterial(std::shared_ptr<platform::Material> mat);
    void SetTargetLayers(platform::LayerMask layers);
    void ProjectOnObjectsTemporarily(const std::vector<platform::Ref<platform::SceneObject>>& objectsToAffect,
                                     float duration);
    // Whether a temporary projection is waiting to put its objects back.
    bool isProjecting() const { return _waiting; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Moved {
        platform::Ref<platform::Renderer> renderer;
        int layer = 0;
    };

    void SetupProjector();
    platform::Routine AssignTempLayerAndRestore(
        std::vector<platform::Ref<platform::SceneObject>> objectsToAffect, float duration);
    // Puts the recorded objects back and takes the temporary bit out again if this projection added it.
    void RestoreMoved();

    platform::Ref<platform::Projector> _proj;
    std::vector<Moved> _originalLayers;  // in the order of recording
    platform::RoutineHandle _restoreCoroutine;
    bool _waiting = false;
    bool _tempBitAdded = false;
    int _tempBit = 0;
};
