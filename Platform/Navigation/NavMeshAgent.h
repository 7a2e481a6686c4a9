// `NavMeshAgent`: a character that stands on the navigation mesh. When it becomes enabled and
// active it looks for the mesh within `PlaceDistance` of its position (`isOnNavMesh`); it does not
// move its object for that. `Warp(position)` places it on the mesh point nearest to `position`
// (within `PlaceDistance`), moving its object there, and drops its destination; it fails, leaving
// everything as it was, when the agent is disabled or no mesh is near.
//
// Headless movement: each frame (scaled time) an enabled agent on the mesh that has a destination
// and is not stopped moves its object straight toward the destination at `speed`, stopping
// `stoppingDistance` short of it. No path is planned.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"
#include "Platform/Navigation/NavMesh.h"

namespace platform {

class NavMeshAgent : public Behaviour {
    PLATFORM_OBJECT(NavMeshAgent, Behaviour)
public:
    static constexpr float PlaceDistance = 2.0f;

    float speed = 3.5f;
    float stoppingDistance = 0.0f;
    int areaMask = NavMesh::AllAreas;

    bool isOnNavMesh() const { return isActiveAndEnabled() && onNavMesh_; }
    bool Warp(const Vector3& position);
    // False (and nothing set) when the agent is disabled or off the mesh.
    bool SetDestination(const Vector3& target);
    const Vector3& destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool value) { isStopped_ = value; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Vector3 destination_{0, 0, 0};
    bool hasDestination_ = false;
    bool isStopped_ = false;
    bool onNavMesh_ = false;
};

}  // namespace platform
