// Switches objects on one after another once the component has started, on game time: after
// `startDelay` it deactivates `objectsToDisableIfLowMemory` and activates `onlyEnableIfLowMemory`
// (no memory test is made: both lists apply on every device), waits `delayBetweenEnabling`, then
// activates each entry of `objectsToEnableInOrder` followed by a wait of `delayBetweenEnabling`
// (empty entries take their wait too). With the defaults the n-th object (from 1) comes on
// 1.2 + 0.1 x n seconds after the start.
#pragma once

#include <vector>

#include "Platform/Core/World.h"

class EnableObjectsInOrderAfterDelay : public platform::Behaviour {
    PLATFORM_OBJECT(EnableObjectsInOrderAfterDelay, platform::Behaviour)
public:
    std::vector<platform::Ref<platform::SceneObject>> objectsToEnableInOrder;
    float startDelay = 1.2f;
    float delayBetweenEnabling = 0.1f;
    std::vector<platform::Ref<platform::SceneObject>> objectsToDisableIfLowMemory;
    std::vector<platform::Ref<platform::SceneObject>> onlyEnableIfLowMemory;

protected:
    void Start() override;

private:
    platform::Routine EnableObjectsWithDelay();
    void DisableItemsifLessMemory();
};
