// Shows exactly one randomly chosen child each time it is enabled and none while it is disabled.
// The children are the object's direct children when the component wakes, in child order; ones
// added later are not managed. The pick (one draw, an index among the children that still exist)
// never falls on a destroyed child; with no child left nothing is drawn or shown.
#pragma once

#include <vector>

#include "Platform/Core/World.h"

class RandomChildActivator : public platform::Behaviour {
    PLATFORM_OBJECT(RandomChildActivator, platform::Behaviour)

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void DisableAllChildren();

    std::vector<platform::Ref<platform::SceneObject>> _children;
};
