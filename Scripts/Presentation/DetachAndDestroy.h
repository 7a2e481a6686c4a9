// When it starts, detaches its own object from its parent (keeping the world pose) and destroys
// that object 5 seconds of game time later.
#pragma once

#include "Platform/Core/World.h"

class DetachAndDestroy : public platform::Behaviour {
    PLATFORM_OBJECT(DetachAndDestroy, platform::Behaviour)
public:
    static constexpr float kDestroyDelay = 5.0f;

protected:
    void Start() override { RemoveParentAndDestroy(); }

private:
    void RemoveParentAndDestroy();
};
