// Switches designer-listed objects and components together: `EnableAll` / `DisableAll` set every
// listed object's active flag in list order, then every listed component's enabled flag in list
// order. Empty and destroyed entries are skipped.
#pragma once

#include <vector>

#include "Platform/Core/World.h"

class EnableDisableList : public platform::Behaviour {
    PLATFORM_OBJECT(EnableDisableList, platform::Behaviour)
public:
    std::vector<platform::Ref<platform::SceneObject>> gameObjects;
    std::vector<platform::Ref<platform::Behaviour>> components;

    void EnableAll() { SetState(true); }
    void DisableAll() { SetState(false); }

private:
    void SetState(bool state);
};
