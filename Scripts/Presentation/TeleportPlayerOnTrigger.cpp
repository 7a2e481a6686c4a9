/*
 * Moves a tagged mover to the target's pose and holds its physics and animation still for a few
 * frames afterwards. An accepted entry sets both guard flags and hands a pose copied at that
 * moment to a routine. The routine stores in members what it must give back, because the restore
 * may run from the routine itself, from a newer teleport, or from the disable and destroy hooks.
 * Whichever comes first does the restore and the later ones find nothing pending.
 */
#include "Scripts/Presentation/TeleportPlayerOnTrigger.h"

#include "Platform/Navigation/NavMeshAgent.h"
#include "Platform/Physics/CharacterController.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Physics.h"

using namespace platform;

namespace {
constexpr int kFramesBeforeRestore = 9;
}

// The flags are set only after every test has passed, so an entry with a wrong tag or without a
// target does not use up a once-only trigger.
void TeleportPlayerOnTrigger::OnTriggerEnter(Collider* other) {
    if (_used) return;
    if (onlyTriggerOnce && _fired) return;
    Transform* destination = target.get();
    if (!destination) return;
    if (!other || !other->CompareTag(playerTag)) return;
    _used = true;
    _fired = true;
    Teleport(other->transform(), destination->position(), destination->rotation());
}

// Clears the guards but does not stop a running teleport; the next entry may therefore begin while
// the previous mover is still held.
void TeleportPlayerOnTrigger::ResetTrigger() {
    _used = false;
    _fired = false;
}

void TeleportPlayerOnTrigger::Teleport(Transform* obj, Vector3 pos, Quaternion rot) {
    onBeforeTeleport.Invoke();
    // The old routine is stopped first so that it cannot later restore the new teleport's state.
    // The old mover is then given back before the new routine reads `isKinematic`, else a second
    // teleport of the same body would record the temporary true as its own value.
    StopAllRoutines();
    RestoreMover();
    StartRoutine(TeleportRoutine(Ref<Transform>(obj), pos, rot));
}

Routine TeleportPlayerOnTrigger::TeleportRoutine(Ref<Transform> obj, Vector3 pos, Quaternion rot) {
    // Listeners run before the reference is resolved, so a mover that one of them destroys is seen
    // as null below.
    onTeleported.Invoke();
    Transform* t = obj.get();
    if (!t) co_return;
    CharacterController* controller = nullptr;
    NavMeshAgent* agent = nullptr;
    if (disableMovementComponentsOnPlayer) {
        controller = t->GetComponent<CharacterController>();
        if (controller) controller->SetEnabled(false);
        agent = t->GetComponent<NavMeshAgent>();
        if (agent) agent->SetEnabled(false);
    }
    Rigidbody* body = t->GetComponent<Rigidbody>();
    Animator* animator = t->GetComponent<Animator>();
    if (animator) animator->SetEnabled(false);
    // Kept as references because they are needed frames later; the controller and agent are plain
    // pointers, used only before the first wait.
    _body = body;
    _animator = animator;
    if (body) {
        // Must be read before the next line overwrites it.
        _wasKinematic = body->isKinematic();
        body->SetIsKinematic(true);
        body->SetVelocity(Vector3(0, 0, 0));
        body->SetAngularVelocity(Vector3(0, 0, 0));
    }
    // From here on an interruption has something to undo, and `RestoreMover` acts.
    _restorePending = true;
    t->SetPositionAndRotation(pos, rot);
    if (controller) controller->SetEnabled(true);
    if (agent) agent->SetEnabled(true);

    for (int i = 0; i < kFramesBeforeRestore; ++i) co_await NextFrame();

    // The new pose reaches the physics while the body is still kinematic; only then is the body
    // released.
    Physics::SyncTransforms();
    RestoreMover();
    // `_fired` stays set, so a once-only trigger keeps refusing entries.
    _used = false;
}

void TeleportPlayerOnTrigger::RestoreMover() {
    if (!_restorePending) return;
    _restorePending = false;
    if (Rigidbody* body = _body.get()) body->SetIsKinematic(_wasKinematic);
    if (Animator* animator = _animator.get()) animator->SetEnabled(true);
    _body = nullptr;
    _animator = nullptr;
}

void TeleportPlayerOnTrigger::OnDisable() {
    // Routines stop when the object leaves the hierarchy's active part, not when only this
    // component is switched off.
    if (!sceneObject()->activeInHierarchy() || isDestroying()) RestoreMover();
}

void TeleportPlayerOnTrigger::OnDestroy() {
    RestoreMover();
}

void TeleportPlayerOnTrigger::Reflect(TypeBuilder<TeleportPlayerOnTrigger>& b) {
    using T = TeleportPlayerOnTrigger;
    b.Field("playerTag", &T::playerTag)
        .Field("onlyTriggerOnce", &T::onlyTriggerOnce)
        .Field("target", &T::target)
        .Field("disableMovementComponentsOnPlayer", &T::disableMovementComponentsOnPlayer)
        .Field("useRigidbodyIfPresent", &T::useRigidbodyIfPresent)
        .Field("fireTeleportedAfterOneFrame", &T::fireTeleportedAfterOneFrame)
        .Field("onBeforeTeleport", &T::onBeforeTeleport)
        .Field("onTeleported", &T::onTeleported)
        .Property("isUsed", &T::isUsed)
        .Method("ResetTrigger", &T::ResetTrigger);
}

PLATFORM_REGISTER_TYPE(TeleportPlayerOnTrigger, "TeleportPlayerOnTrigger")
