/*
 * Runs a creature's frame in a fixed order: death check, then walking, then attacking. The health
 * comes from the `Stats` on the same object and the swing is handed to its `WeaponManager`; either
 * may be absent. Once `dead_` is set, every later frame ends at once.
 */
#include "Platform/Brakken/Tarrowkin.h"

#include "Platform/Brakken/Stats.h"
#include "Platform/Brakken/WeaponManager.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"
#include "Platform/Input/Input.h"
#include "Platform/Navigation/NavMesh.h"
#include "Platform/Physics/CharacterController.h"

namespace platform::brakken {

void Tarrowkin::Update() {
    if (dead_) return;
    // Checked before `readInput` and the time step, so creatures without player input die too,
    // even at time scale 0. Without the component or the stat there is no death.
    if (Stats* stats = GetComponent<Stats>()) {
        auto health = stats->GetStat(healthStat);
        if (health && health->Value() <= health->MinValue()) {
            Die();
            return;
        }
    }
    if (!readInput) return;
    const float dt = static_cast<float>(world()->time().deltaTime);
    if (!(dt > 0.0f)) return;
    Walk(dt);
    if (Input::GetKey(attackKey))
        if (WeaponManager* weapons = GetComponent<WeaponManager>(); weapons && !weapons->IsAttacking())
            weapons->Attack();
}

void Tarrowkin::Walk(float dt) {
    Vector3 dir(0, 0, 0);
    if (Input::GetKey(KeyCode::W)) dir.z += 1;
    if (Input::GetKey(KeyCode::S)) dir.z -= 1;
    if (Input::GetKey(KeyCode::D)) dir.x += 1;
    if (Input::GetKey(KeyCode::A)) dir.x -= 1;
    // Opposite keys cancel to a zero vector, which must not reach `normalize`: its length of 0
    // would give NaN.
    if (dir.x == 0 && dir.z == 0) return;
    auto* controller = GetComponent<CharacterController>();
    if (!controller || !controller->isActiveAndEnabled()) return;
    // W with D gives (1, 0, 1), scaled to about (0.71, 0, 0.71), so the diagonal is no faster.
    dir = glm::normalize(dir);
    Transform* t = transform();
    const Vector3 here = t->position();
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(*world(), here + dir * (walkSpeed * dt), hit, kStepReach, NavMesh::AllAreas))
        return;
    t->SetRotation(LookRotation(dir));
    // The difference includes height, so the step follows slopes of the mesh.
    controller->Move(hit.position - here);
}

void Tarrowkin::Die() {
    dead_ = true;
    Log::Info("[Brakken] {0} died.", sceneObject()->name());
    onDeath.Invoke();
}

void Tarrowkin::Reflect(TypeBuilder<Tarrowkin>& b) {
    b.Field("readInput", &Tarrowkin::readInput)
        .Field("walkSpeed", &Tarrowkin::walkSpeed)
        .Field("attackKey", &Tarrowkin::attackKey)
        .Field("healthStat", &Tarrowkin::healthStat)
        .Field("onDeath", &Tarrowkin::onDeath)
        .Property("IsDead", &Tarrowkin::IsDead);
}

PLATFORM_REGISTER_TYPE(Tarrowkin, "Brakken.Tarrowkin")

}  // namespace platform::brakken
