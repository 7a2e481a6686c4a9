// Keeps the player visible to the camera. Every `checkInterval` seconds of real time (so also while
// the game is paused; the first check 0.05 s after each enable) and on `CheckAndFixNow`, it walks
// the renderers and animators found under `playerRoot` (the own transform when unset), inactive
// objects included, and on objects active in hierarchy: re-enables disabled renderers
// (`forceEnableRenderers`), moves renderers whose layer the camera culls to `visibleLayerName` (layer
// 0 when no layer has that name; `forceLayerIfCulled`) and re-enables disabled animators
// (`forceEnableAnimators`, off by default). The camera is `targetCamera`, else the main camera;
// without one a pass does nothing.
//
// The lists are gathered when the component wakes and gathered again whenever a pass finds them
// empty or finds no renderer that some camera currently sees. Recording mode wins: while a
// `RecordingModeToggle` hides the player, no renderer under its player root is switched on (layers
// and animators are still repaired).
#pragma once

#include <string>
#include <vector>

#include "Platform/Animation/Animator.h"
#include "Platform/Core/World.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Renderer.h"

class RecordingModeToggle;

class PlayerCameraVisibilityFixer : public platform::Behaviour {
    PLATFORM_OBJECT(PlayerCameraVisibilityFixer, platform::Behaviour)
public:
    platform::Ref<platform::Transform> playerRoot;
    platform::Ref<platform::Camera> targetCamera;
    bool autoCheck = true;
    // Seconds of real time.
    float checkInterval = 0.25f;
    bool forceEnableRenderers = true;
    bool forceLayerIfCulled = true;
    std::string visibleLayerName = "Default";
    bool forceEnableAnimators = false;
    bool logWhenFixed = false;

    void CheckAndFixNow();

    // How often the lists were gathered (for tests and the runner).
    int CacheCount() const { return cacheCount; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void CacheComponents();
    bool HeldHidden(const platform::Renderer* r) const;

    float _nextCheck = 0.0f;
    std::vector<platform::Ref<platform::Renderer>> _renderers;
    std::vector<platform::Ref<platform::Animator>> _animators;
    std::vector<RecordingModeToggle*> recorders;  // refreshed at each pass, used within it
    int cacheCount = 0;
};
