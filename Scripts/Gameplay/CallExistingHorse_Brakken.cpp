/*
 * On a key press, brings an existing horse to a random ground point behind or beside the player
 * that the camera does not show, turns it towards the player and switches its AI object on. Update
 * polls the key and switches the AI object off once the horse is close. CallHorse can also be
 * called directly, and then the key's wait does not apply.
 */
#include "Scripts/Gameplay/CallExistingHorse_Brakken.h"

#include <algorithm>

#include "Platform/Input/Input.h"
#include "Platform/Navigation/NavMesh.h"
#include "Platform/Navigation/NavMeshAgent.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Random/Random.h"
#include "Scripts/Gameplay/RidingTest.h"

using namespace platform;

void CallExistingHorse_Brakken::Update() {
    if (Input::GetKeyDown(callKey) && !horseCalled) {
        // Set whether or not CallHorse succeeds, so a press that finds no spot also has to wait
        // for ResetHorseCalled, due 2 seconds later.
        horseCalled = true;
        CallHorse();
        Invoke("ResetHorseCalled", 2.0f);
    }
    SceneObject* root = horseRoot.get();
    SceneObject* ai = horseAI.get();
    if (root && ai && root->activeSelf() && ai->activeSelf() && player) {
        if (glm::distance(player->position(), root->transform()->position()) <= stopDistance)
            ai->SetActive(false);
    }
}

void CallExistingHorse_Brakken::CallHorse() {
    if (!player || !horseRoot || !horseAI) return;
    if (!playerCamera) playerCamera = Camera::main();
    // The exits up to here come before the event, so listeners hear nothing of them; they do hear
    // of a call that then finds no spot.
    if (RidingTest::IsRiding(player.get())) return;

    onHorseCalled.Invoke();
    // Listeners may have cleared or destroyed the references.
    SceneObject* root = horseRoot.get();
    if (!root || !player) return;
    Vector3 spot;
    // A hidden horse is switched on before the search and off again if it fails; one already
    // active stays where it stands.
    if (!root->activeSelf()) {
        root->SetActive(true);
        if (!TryGetHiddenGroundPoint(spot)) {
            if (SceneObject* r = horseRoot.get()) r->SetActive(false);
            return;
        }
    } else if (!TryGetHiddenGroundPoint(spot)) {
        return;
    }
    // Activating the root can run other components' code, so the references are looked up again.
    root = horseRoot.get();
    if (!root || !player) return;

    Transform* t = root->transform();
    t->SetPosition(spot);
    const Vector3 p = player->position();
    const float dx = p.x - spot.x;
    const float dz = p.z - spot.z;
    // Turns about the vertical axis only. Within about 3 cm (0.001 is a squared distance) there is
    // no usable direction, so the old rotation stays.
    if (dx * dx + dz * dz > 0.001f) t->SetRotation(LookRotation(Vector3(dx, 0.0f, dz)));
    if (auto* agent = root->GetComponent<NavMeshAgent>()) {
        agent->SetEnabled(false);
        agent->SetEnabled(true);
        agent->Warp(spot);
    }
    if (SceneObject* ai = horseAI.get()) ai->SetActive(true);
}

bool CallExistingHorse_Brakken::TryGetHiddenGroundPoint(Vector3& result) {
    // A zero or negative attempts value means no try at all, and the search fails.
    const int tries = std::min(attempts, kMaxAttempts);
    for (int i = 0; i < tries && player; ++i) {
        const Vector3 dir = GetBehindLeftRightDirection();
        const float distance = Random::Range(spawnMinDistance, spawnMaxDistance);
        const Vector3 candidate = player->position() + dir * distance;
        Vector3 ground;
        if (!TryProjectToGround(candidate, ground)) continue;
        if (!IsOutsideCameraView(ground)) continue;
        if (!useNavMesh) {
            result = ground;
            return true;
        }
        Vector3 navPos;
        if (IsOnNavMesh(ground, navPos)) {
            result = navPos;
            return true;
        }
    }
    result = Vector3(0, 0, 0);
    return false;
}

Vector3 CallExistingHorse_Brakken::GetBehindLeftRightDirection() const {
    auto flat = [](Vector3 v) {
        v.y = 0.0f;
        // A vector pointing almost straight up has no horizontal length left, so zero is returned
        // instead of dividing by it.
        const float len = glm::length(v);
        return len > 1e-5f ? v / len : Vector3(0, 0, 0);
    };
    const Vector3 f = flat(player->forward());
    const Vector3 r = flat(player->right());
    switch (Random::Range(0, 3)) {
        case 0:
            return -f;
        case 1:
            return r;
        default:
            return -r;
    }
}

bool CallExistingHorse_Brakken::TryProjectToGround(const Vector3& candidate, Vector3& groundPoint) const {
    RaycastHit hit;
    const Vector3 up(0, 1, 0);
    // The ray starts above the candidate to find higher ground too: with a start height of 10 and
    // a length of 30 it covers 10 above to 20 below.
    if (Physics::Raycast(candidate + up * groundRayStartHeight, -up, hit, groundRayLength, groundMask,
                         QueryTriggerInteraction::Ignore)) {
        groundPoint = hit.point + up * groundOffset;
        return true;
    }
    groundPoint = Vector3(0, 0, 0);
    return false;
}

bool CallExistingHorse_Brakken::IsOutsideCameraView(const Vector3& worldPos) const {
    const Camera* cam = playerCamera.get();
    // Without a camera every point counts as hidden.
    if (!cam) return true;
    const Vector3 v = cam->WorldToViewportPoint(worldPos);
    // Only the view's bounds count, not walls: (0.5, 0.5, 5) is in view even behind a wall, while
    // x = 1.2 or a negative z is outside.
    const bool inView = v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
    return !inView;
}

bool CallExistingHorse_Brakken::IsOnNavMesh(const Vector3& pos, Vector3& navPos) const {
    NavMeshHit hit;
    if (NavMesh::SamplePosition(pos, hit, navMeshSampleRadius, NavMesh::AllAreas)) {
        navPos = hit.position;
        return true;
    }
    navPos = pos;
    return false;
}

void CallExistingHorse_Brakken::Reflect(TypeBuilder<CallExistingHorse_Brakken>& b) {
    using T = CallExistingHorse_Brakken;
    // Update schedules ResetHorseCalled by name, so the name registered here must match the one
    // given to Invoke.
    b.Field("player", &T::player)
        .Field("playerCamera", &T::playerCamera)
        .Field("horseRoot", &T::horseRoot)
        .Field("horseAI", &T::horseAI)
        .Field("callKey", &T::callKey)
        .Field("spawnMinDistance", &T::spawnMinDistance)
        .Field("spawnMaxDistance", &T::spawnMaxDistance)
        .Field("attempts", &T::attempts)
        .Field("groundMask", &T::groundMask)
        .Field("groundRayStartHeight", &T::groundRayStartHeight)
        .Field("groundRayLength", &T::groundRayLength)
        .Field("groundOffset", &T::groundOffset)
        .Field("stopDistance", &T::stopDistance)
        .Field("useNavMesh", &T::useNavMesh)
        .Field("navMeshSampleRadius", &T::navMeshSampleRadius)
        .Field("onHorseCalled", &T::onHorseCalled)
        .PrivateField("horseCalled", &T::horseCalled)
        .Method("CallHorse", &T::CallHorse)
        .PrivateMethod("ResetHorseCalled", &T::ResetHorseCalled);
}

PLATFORM_REGISTER_TYPE(CallExistingHorse_Brakken, "CallExistingHorse_Brakken")
