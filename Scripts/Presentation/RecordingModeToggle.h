// Hides the interface, the player or both for clean footage. `toggleUIKey` (F1) switches the
// interface, `togglePlayerKey` (F2) the player, and `toggleRecordingModeKey` (F3) hides both unless
// both are already hidden, in which case it shows both. The keys (legacy input layer) are tested in
// that order within a frame, each seeing the state the one before left.
//
// The interface is hidden by taking the layer `uiLayerName` out of the camera's culling mask (no
// other bit is touched) and by deactivating the `uiRoots`; without that layer only the roots are
// switched. The camera is `targetCamera`, else the main camera, else the first enabled camera of
// the scene (inactive objects included); only an unset or destroyed camera is replaced, and a new
// camera's mask changes only at the next interface switch.
//
// The player is hidden by disabling the renderers under `playerRoot` (inactive objects included,
// the list rebuilt at every switch). Hiding remembers which renderers it switched off, and showing
// switches exactly those back on, so renderers that designers left disabled stay disabled; at wake
// the player is shown in that sense, which changes nothing. While the player is hidden,
// `PlayerCameraVisibilityFixer` switches on no renderer under `playerRoot` (`IsHidingRenderer`), so
// the footage stays clean; once it is shown the fixer goes back to its own rule.
//
// Nothing is restored when the component is disabled or destroyed.
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/World.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Renderer.h"

class RecordingModeToggle : public platform::Behaviour {
    PLATFORM_OBJECT(RecordingModeToggle, platform::Behaviour)
public:
    platform::KeyCode toggleUIKey = platform::KeyCode::F1;
    platform::KeyCode togglePlayerKey = platform::KeyCode::F2;
    platform::KeyCode toggleRecordingModeKey = platform::KeyCode::F3;
    platform::Ref<platform::Camera> targetCamera;
    std::string uiLayerName = "UI";
    std::vector<platform::Ref<platform::SceneObject>> uiRoots;
    platform::Ref<platform::Transform> playerRoot;
    bool logChanges = false;

    void SetRecordingMode(bool enabled);
    void SetUIVisible(bool visible);
    void SetPlayerVisible(bool visible);

    bool IsUIVisible() const { return uiVisible; }
    bool IsPlayerVisible() const { return playerVisible; }
    // Whether the player is hidden and `r` is under `playerRoot`.
    bool IsHidingRenderer(const platform::Renderer* r) const;

protected:
    void Awake() override;
    void Update() override;

private:
    void ResolveCamera();
    void CachePlayerRenderers();
    void ApplyUI(bool visible);
    void ApplyPlayer(bool visible);

    bool uiVisible = true;
    bool playerVisible = true;
    int uiLayer = -1;
    std::vector<platform::Ref<platform::Renderer>> cachedPlayerRenderers;
    std::vector<platform::Ref<platform::Renderer>> hiddenRenderers;
};
