// Detaches its own object from its parent, keeping the world pose: when it starts if
// `detachOnStart`, and whenever `SetParentNull` is called.
#pragma once

#include "Platform/Core/World.h"

class DetachFromParent : public platform::Behaviour {
    PLATFORM_OBJECT(DetachFromParent, platform::Behaviour)
public:
    bool detachOnStart = false;

    void SetParentNull() { transform()->SetParent(nullptr, true); }

protected:
    void Start() override {
        if (detachOnStart) SetParentNull();
    }
};
