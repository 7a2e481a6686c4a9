/*
 * Registers the detach setting and method; the behaviour itself is inline in the header.
 */
#include "Scripts/Presentation/DetachFromParent.h"

using namespace platform;

void DetachFromParent::Reflect(TypeBuilder<DetachFromParent>& b) {
    b.Field("detachOnStart", &DetachFromParent::detachOnStart)
        .Method("SetParentNull", &DetachFromParent::SetParentNull);
}

PLATFORM_REGISTER_TYPE(DetachFromParent, "DetachFromParent")
