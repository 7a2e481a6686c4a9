// Activates the listed objects, in order, `delaySeconds` seconds of game time after the component
// starts (a delayed call of "EnableObjects"). Empty and destroyed entries are skipped.
#pragma once

#include <vector>

#include "Platform/Core/World.h"

class EnableObjectAfterDelay : public platform::Behaviour {
    PLATFORM_OBJECT(EnableObjectAfterDelay, platform::Behaviour)
public:
    float delaySeconds = 0.5f;
    std::vector<platform::Ref<platform::SceneObject>> objectsToEnable;

    void EnableObjects();

protected:
    void Start() override;
};
