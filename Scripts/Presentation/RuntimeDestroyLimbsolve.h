// Removes the full-body IK solver from a character at run time: `RemoveNow` destroys the
// `sinewlock` component as a whole (at the end of the frame); the character and its bones stay. A
// missing or already destroyed reference is a warning.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Limbsolve/Sinewlock.h"

class RuntimeDestroyLimbsolve : public platform::Behaviour {
    PLATFORM_OBJECT(RuntimeDestroyLimbsolve, platform::Behaviour)
public:
    platform::Ref<platform::limbsolve::Sinewlock> sinewlock;

    void RemoveNow();
};
