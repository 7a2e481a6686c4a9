// What the designer utilities do to their lists of scene objects: every entry in list order,
// empty and destroyed entries skipped.
#pragma once

#include <vector>

#include "Platform/Core/World.h"

class ObjectListActions {
public:
    static void SetActive(const std::vector<platform::Ref<platform::SceneObject>>& list, bool active);
    // At the end of the frame.
    static void Destroy(const std::vector<platform::Ref<platform::SceneObject>>& list);
};
