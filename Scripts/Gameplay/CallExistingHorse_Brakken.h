// Brings the player's horse, which already stands somewhere in the scene, to the player: on the
// call key (V by default) or a designer-wired `CallHorse`, it looks for a spot on the ground
// directly behind, right of or left of the player, `spawnMinDistance` to `spawnMaxDistance` metres
// away, that the camera does not see (viewport edges count as seen; anything behind the camera is
// hidden) and, with `useNavMesh`, that has a navigation-mesh point within `navMeshSampleRadius`
// (the mesh point is used). The horse is placed there facing the player and its AI object is
// switched on; once the player is within `stopDistance` of the active horse the AI object goes off.
//
// Random draws per attempt, in this order: the direction (int 0 behind, 1 right, 2 left), then the
// distance. A call is refused while the player rides (`RidingTest`). The key starts a 2 s lock of
// game time at every press that finds it clear, whatever the call does; `CallHorse` itself ignores
// the lock. A hidden horse that finds no spot is hidden again; a visible one stays where it was.
// `horseRoot` and `horseAI` are written by the horse-skin bridge. Nothing is logged.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Reflection/EventList.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/LayerMask.h"

class CallExistingHorse_Brakken : public platform::Behaviour {
    PLATFORM_OBJECT(CallExistingHorse_Brakken, platform::Behaviour)
public:
    platform::Ref<platform::Transform> player;
    // The main camera is taken at a call when it is unset.
    platform::Ref<platform::Camera> playerCamera;
    platform::Ref<platform::SceneObject> horseRoot;
    platform::Ref<platform::SceneObject> horseAI;
    platform::KeyCode callKey = platform::KeyCode::V;
    float spawnMinDistance = 4.0f;
    float spawnMaxDistance = 10.0f;
    int attempts = 25;
    // No layer by default: a designer must name the ground layers, or no spot is ever found.
    platform::LayerMask groundMask;
    float groundRayStartHeight = 30.0f;
    float groundRayLength = 80.0f;
    float groundOffset = 0.05f;
    float stopDistance = 3.0f;
    bool useNavMesh = true;
    float navMeshSampleRadius = 2.0f;
    platform::EventList<> onHorseCalled;
    bool horseCalled = false;

    void CallHorse();

    // Attempts are capped so that a designer's typo cannot stall a frame.
    static constexpr int kMaxAttempts = 1000;

protected:
    void Update() override;

private:
    void ResetHorseCalled() { horseCalled = false; }
    bool TryGetHiddenGroundPoint(platform::Vector3& result);
    platform::Vector3 GetBehindLeftRightDirection() const;
    bool TryProjectToGround(const platform::Vector3& candidate, platform::Vector3& groundPoint) const;
    bool IsOutsideCameraView(const platform::Vector3& worldPos) const;
    bool IsOnNavMesh(const platform::Vector3& pos, platform::Vector3& navPos) const;
};
