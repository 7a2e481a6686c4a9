/*
 * Sends its own object back to a fixed pose on contact with a reset volume; both trigger callbacks
 * share `ResetOnContact`, and `Teleport` can also be called directly, whatever `resetPlayer` says.
 */
#include "Scripts/Presentation/SetTargetPositionAndRotation.h"

#include "Platform/Physics/Collider.h"

using namespace platform;

void SetTargetPositionAndRotation::Teleport(Transform* target) {
    if (!target) return;
    transform()->SetPositionAndRotation(target->position(), target->rotation());
}

void SetTargetPositionAndRotation::OnTriggerEnter(Collider* other) {
    ResetOnContact(other);
}
// Needed for a contact that began while `resetPlayer` was off: once it is switched on, the object
// is moved without having to enter again.
void SetTargetPositionAndRotation::OnTriggerStay(Collider* other) {
    ResetOnContact(other);
}

void SetTargetPositionAndRotation::ResetOnContact(Collider* other) {
    if (resetPlayer && other && other->CompareTag("Reset")) Teleport(targetTransform.get());
}

void SetTargetPositionAndRotation::Reflect(TypeBuilder<SetTargetPositionAndRotation>& b) {
    b.Field("targetTransform", &SetTargetPositionAndRotation::targetTransform)
        .Field("resetPlayer", &SetTargetPositionAndRotation::resetPlayer);
}

PLATFORM_REGISTER_TYPE(SetTargetPositionAndRotation, "SetTargetPositionAndRotation")
