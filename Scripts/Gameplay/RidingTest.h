// The riding test shared by the horse caller and the riding input: a rider counts as mounted when
// the creature controller's eye-blink component is found on the rider's object or one of its
// active ancestors. A mount carries one on its root and a mounted rider's object is the mount's
// child; the rider's own object never carries one.
#pragma once

#include "Platform/Brakken/EyeBlink.h"
#include "Platform/Core/Transform.h"

class RidingTest {
public:
    // The mount's eye-blink component, or null when `rider` is null or not mounted.
    static platform::brakken::EyeBlink* FindMount(const platform::Transform* rider);
    static bool IsRiding(const platform::Transform* rider) { return FindMount(rider) != nullptr; }
};
