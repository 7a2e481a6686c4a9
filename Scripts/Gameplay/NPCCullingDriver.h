// Owner of the tests of characters that `NPCCullingController` hid by deactivating their whole
// object: a routine owned by the character itself would stop with its object. One driver per world,
// on a root object kept alive across scene loads, made when first needed. It has no behaviour of its
// own; each test it runs ends once its character is shown again, destroyed, or its controller is
// disabled.
#pragma once

#include "Platform/Core/World.h"

class NPCCullingDriver : public platform::Behaviour {
    PLATFORM_OBJECT(NPCCullingDriver, platform::Behaviour)
public:
    // The driver of `world`, created when it has none.
    static NPCCullingDriver* For(platform::World& world);

private:
    static inline platform::Ref<NPCCullingDriver> instance;
};
