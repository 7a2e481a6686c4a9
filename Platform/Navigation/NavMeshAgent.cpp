/*
 * Puts an object on the navigation mesh and walks it in a straight line to a goal. Enabling
 * samples the mesh once, and the resulting flag lets SetDestination accept a goal and Update move.
 * A successful Warp sets the same flag, so an agent enabled away from the mesh can still be
 * brought onto it.
 */
#include "Platform/Navigation/NavMeshAgent.h"

#include <algorithm>

#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"

namespace platform {

void NavMeshAgent::OnEnable() {
    NavMeshHit hit;
    onNavMesh_ = NavMesh::SamplePosition(*world(), transform()->position(), hit, PlaceDistance, areaMask);
}

void NavMeshAgent::OnDisable() {
    onNavMesh_ = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!isActiveAndEnabled()) return false;
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(*world(), position, hit, PlaceDistance, areaMask)) return false;
    transform()->SetPosition(hit.position);
    onNavMesh_ = true;
    hasDestination_ = false;
    destination_ = hit.position;
    return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!isOnNavMesh()) return false;
    destination_ = target;
    hasDestination_ = true;
    return true;
}

void NavMeshAgent::Update() {
    if (!onNavMesh_ || !hasDestination_ || isStopped_) return;
    const float dt = static_cast<float>(world()->time().deltaTime);
    Transform* t = transform();
    const Vector3 here = t->position();
    const Vector3 toGoal = destination_ - here;
    const float remaining = glm::length(toGoal);
    // Arrival leaves hasDestination_ set, so an agent pushed away later walks back. The zero test
    // guards the division below when stoppingDistance is negative.
    if (remaining <= stoppingDistance || remaining == 0.0f) return;
    // The cap keeps a long frame from overshooting: at speed 3.5, dt 0.1 and 0.2 left to go, the
    // step is 0.2, not 0.35.
    const float step = std::min(speed * dt, remaining - stoppingDistance);
    if (step > 0.0f) t->SetPosition(here + toGoal * (step / remaining));
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& b) {
    b.Field("speed", &NavMeshAgent::speed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Property("isStopped", &NavMeshAgent::isStopped, &NavMeshAgent::SetIsStopped)
        .Property("isOnNavMesh", &NavMeshAgent::isOnNavMesh)
        .Method("Warp", &NavMeshAgent::Warp)
        .Method("SetDestination", &NavMeshAgent::SetDestination);
}

PLATFORM_REGISTER_TYPE(NavMeshAgent, "platform.NavMeshAgent")

}  // namespace platform
