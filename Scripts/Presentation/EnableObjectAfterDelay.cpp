/*
 * Schedules a single by-name call at start that switches a list of objects on through
 * ObjectListActions.
 */
#include "Scripts/Presentation/EnableObjectAfterDelay.h"

#include "Scripts/Presentation/ObjectListActions.h"

using namespace platform;

void EnableObjectAfterDelay::Start() {
    // The string has to match the name Reflect registers. The delay is read here, so later changes
    // to delaySeconds do not move the call.
    Invoke("EnableObjects", delaySeconds);
}

void EnableObjectAfterDelay::EnableObjects() {
    ObjectListActions::SetActive(objectsToEnable, true);
}

void EnableObjectAfterDelay::Reflect(TypeBuilder<EnableObjectAfterDelay>& b) {
    b.Field("delaySeconds", &EnableObjectAfterDelay::delaySeconds)
        .Field("objectsToEnable", &EnableObjectAfterDelay::objectsToEnable)
        .Method("EnableObjects", &EnableObjectAfterDelay::EnableObjects);
}

PLATFORM_REGISTER_TYPE(EnableObjectAfterDelay, "EnableObjectAfterDelay")
