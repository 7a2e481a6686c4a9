/*
 * Exposes by name the two events that the component raises from its enable and disable callbacks.
 */
#include "Scripts/Presentation/OnEnableDisable.h"

using namespace platform;

void OnEnableDisable::Reflect(TypeBuilder<OnEnableDisable>& b) {
    b.Field("onEnableEvent", &OnEnableDisable::onEnableEvent)
        .Field("onDisableEvent", &OnEnableDisable::onDisableEvent);
}

PLATFORM_REGISTER_TYPE(OnEnableDisable, "OnEnableDisable")
