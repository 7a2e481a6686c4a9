// Designer command "Align Parent To Child": moves `parentObject` onto `childObject`'s world
// position and sets the child's local position to zero (a direct child keeps its world position).
// Rotation and scale are left alone.
#pragma once

#include "Platform/Core/World.h"

class SetParentToChildPosition : public platform::Behaviour {
    PLATFORM_OBJECT(SetParentToChildPosition, platform::Behaviour)
public:
    platform::Ref<platform::Transform> parentObject;
    platform::Ref<platform::Transform> childObject;

    void AlignParentToChild();
};
