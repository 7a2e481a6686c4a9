/*
 * Detaches the object, then schedules its destruction.
 */
#include "Scripts/Presentation/DetachAndDestroy.h"

using namespace platform;

void DetachAndDestroy::RemoveParentAndDestroy() {
    // Detaching first keeps the object from being destroyed along with its parent during the
    // delay.
    transform()->SetParent(nullptr, true);
    world()->Destroy(sceneObject(), kDestroyDelay);
}

void DetachAndDestroy::Reflect(TypeBuilder<DetachAndDestroy>& b) {
    b.PrivateMethod("RemoveParentAndDestroy", &DetachAndDestroy::RemoveParentAndDestroy);
}

PLATFORM_REGISTER_TYPE(DetachAndDestroy, "DetachAndDestroy")
