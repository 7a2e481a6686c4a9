/*
 * Passes its list to ObjectListActions::Destroy and leaves the list itself unchanged, so a call in
 * a later frame skips what is already destroyed.
 */
#include "Scripts/Presentation/ObjectsToDestroy.h"

#include "Scripts/Presentation/ObjectListActions.h"

using namespace platform;

void ObjectsToDestroy::DestroyObjects() {
    ObjectListActions::Destroy(objectsToDestroy);
}

void ObjectsToDestroy::Reflect(TypeBuilder<ObjectsToDestroy>& b) {
    b.Field("objectsToDestroy", &ObjectsToDestroy::objectsToDestroy)
        .Method("DestroyObjects", &ObjectsToDestroy::DestroyObjects);
}

PLATFORM_REGISTER_TYPE(ObjectsToDestroy, "ObjectsToDestroy")
