// Switches every enemy-AI agent of the scene off and back on in one go (designer-wired).
//
// `DisableAI` deactivates the object of every agent (inactive ones are found too) whose object is
// active by its own flag, and lists it. Objects switched off by an earlier `DisableAI` stay listed
// until `EnableAI`, so two disables in a row never lose an agent; no object is listed twice and
// destroyed ones drop out. `EnableAI` activates every listed object that still exists, logs how
// many it actually switched on, and empties the list. Deactivating an enemy makes its health
// report a death, so enemies of a spawn zone are cleaned up by the zone while they are off.
#pragma once

#include <vector>

#include "Platform/Core/World.h"

class FoemindBatchToggle : public platform::Behaviour {
    PLATFORM_OBJECT(FoemindBatchToggle, platform::Behaviour)
public:
    std::vector<platform::Ref<platform::SceneObject>> disabledAIs;

    void DisableAI();
    void EnableAI();
};
