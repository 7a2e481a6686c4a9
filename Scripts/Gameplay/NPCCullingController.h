// Hides a character while it is far from the player, or out of the camera's view at a middle
// distance, and shows it again when it is near or in view. It tests on a timer of game time: the
// first test comes 0 to 0.5 s after the component is enabled (one random draw), then one every
// `checkInterval` seconds. Only a change of state switches anything.
//
// Rules of one test: beyond `maxDistance` from the player the character is hidden (with
// `useDistanceCulling`); otherwise, beyond `minViewCullDistance` it is hidden when its pivot lies
// outside the camera's viewport (edges count as outside) or behind the camera (with
// `useViewCulling`). Without a player neither rule applies; without a camera only the first does.
//
// Hiding switches the animator (when `disableAnimator` is set), the renderers (`disableRenderers`)
// and the listed behaviours (`disableBehaviours`), or, with `disableGameObject`, deactivates the
// whole object. A character hidden that way is still tested, by the world's `NPCCullingDriver`, so
// it is shown again when the player comes back; its reactivation enables this component again, which
// starts a timer of its own (with a new random first wait). Colliders, physics and AI are never
// touched. Deactivating an enemy's object also makes its `EnemyHealth` report a death.
//
// Disabling the component ends its tests at the next one and leaves the character as it is.
// `SetReferences` replaces both references (spawn zones give their enemies the player and camera).
#pragma once

#include <vector>

#include "Platform/Animation/Animator.h"
#include "Platform/Core/World.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Renderer.h"

class NPCCullingController : public platform::Behaviour {
    PLATFORM_OBJECT(NPCCullingController, platform::Behaviour)
public:
    platform::Ref<platform::Transform> player;
    // The main camera is taken when the component wakes if none is set.
    platform::Ref<platform::Camera> playerCamera;
    bool useDistanceCulling = true;
    float maxDistance = 60.0f;
    bool useViewCulling = true;
    float minViewCullDistance = 10.0f;
    bool disableGameObject = false;
    bool disableAnimator = true;
    bool disableRenderers = true;
    bool disableBehaviours = false;
    std::vector<platform::Ref<platform::Behaviour>> behavioursToDisable;
    float checkInterval = 0.5f;

    void SetReferences(platform::Transform* playerTransform, platform::Camera* cam);
    // Both the player and the camera are set and still exist.
    bool AreAllReferencesSet() const;
    bool IsCulled() const { return isCulled; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ForceEnable() { SetCulled(false); }
    void ForceDisable() { SetCulled(true); }
    platform::Routine CullingLoop();
    // Tests a character whose whole object this component deactivated; runs on the driver.
    static platform::Routine WatchHidden(platform::Ref<NPCCullingController> self);
    void Evaluate();
    bool IsVisibleFromCamera() const;
    void SetCulled(bool value);
    float DistanceToPlayer() const;

    bool isCulled = false;
    platform::Ref<platform::Animator> animator;
    std::vector<platform::Ref<platform::Renderer>> renderers;
};
