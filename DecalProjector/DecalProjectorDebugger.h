// Logs, every `checkInterval` seconds of game time while enabled, which renderers of the scene
// would roughly be candidates for the decal: those on active objects whose layer is in the
// debugger's own `targetLayers` and whose bounds centre lies roughly in front of this object (the
// cosine to the forward direction above 0.3). The first check runs when it is enabled. Without a
// projector on the object there is nothing to check and nothing is logged.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Rendering/LayerMask.h"
#include "Platform/Rendering/Projector.h"

class DecalProjectorDebugger : public platform::Behaviour {
    PLATFORM_OBJECT(DecalProjectorDebugger, platform::Behaviour)
public:
    platform::LayerMask targetLayers = 0;
    float checkInterval = 1.0f;
    platform::Ref<platform::Projector> proj;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine CheckLoop();
    void CheckReceivers();

    platform::RoutineHandle _loop;
};
