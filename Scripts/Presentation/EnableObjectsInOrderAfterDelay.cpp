/*
 * Runs one coroutine: Start launches it, it switches the two low-memory lists in a single step,
 * and it then walks the main list with a pause after each entry. Both delay fields are read when
 * their wait begins, so a change made meanwhile affects the waits still to come.
 */
#include "Scripts/Presentation/EnableObjectsInOrderAfterDelay.h"

#include "Scripts/Presentation/ObjectListActions.h"

using namespace platform;

void EnableObjectsInOrderAfterDelay::Start() {
    StartRoutine(EnableObjectsWithDelay());
}

Routine EnableObjectsInOrderAfterDelay::EnableObjectsWithDelay() {
    co_await WaitSeconds(startDelay);
    DisableItemsifLessMemory();
    co_await WaitSeconds(delayBetweenEnabling);
    // By index: the list may change while the routine waits.
    for (size_t i = 0; i < objectsToEnableInOrder.size(); ++i) {
        // Looked up only when its turn comes, so an object destroyed during an earlier wait is
        // passed over.
        if (SceneObject* o = objectsToEnableInOrder[i].get()) o->SetActive(true);
        co_await WaitSeconds(delayBetweenEnabling);
    }
}

void EnableObjectsInOrderAfterDelay::DisableItemsifLessMemory() {
    // Deactivation comes first, so an object present in both lists ends up active.
    ObjectListActions::SetActive(objectsToDisableIfLowMemory, false);
    ObjectListActions::SetActive(onlyEnableIfLowMemory, true);
}

void EnableObjectsInOrderAfterDelay::Reflect(TypeBuilder<EnableObjectsInOrderAfterDelay>& b) {
    b.Field("objectsToEnableInOrder", &EnableObjectsInOrderAfterDelay::objectsToEnableInOrder)
        .Field("startDelay", &EnableObjectsInOrderAfterDelay::startDelay)
        .Field("delayBetweenEnabling", &EnableObjectsInOrderAfterDelay::delayBetweenEnabling)
        .Field("objectsToDisableIfLowMemory", &EnableObjectsInOrderAfterDelay::objectsToDisableIfLowMemory)
        .Field("onlyEnableIfLowMemory", &EnableObjectsInOrderAfterDelay::onlyEnableIfLowMemory);
}

PLATFORM_REGISTER_TYPE(EnableObjectsInOrderAfterDelay, "EnableObjectsInOrderAfterDelay")
