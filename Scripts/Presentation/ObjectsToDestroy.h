// `DestroyObjects` destroys every listed object (at the end of the frame, without a delay); empty
// and destroyed entries are skipped.
#pragma once

#include <vector>

#include "Platform/Core/World.h"

class ObjectsToDestroy : public platform::Behaviour {
    PLATFORM_OBJECT(ObjectsToDestroy, platform::Behaviour)
public:
    std::vector<platform::Ref<platform::SceneObject>> objectsToDestroy;

    void DestroyObjects();
};
