// Switches on the input link of the animal the player rides, so that the player's input steers it
// (designer-wired to an event after mounting). The mount is found by `RidingTest` from
// `playerRoot`; each step is logged with this component as the context. Nothing is ever switched
// off here. A mount without an input link is reported with a warning and left alone.
#pragma once

#include "Platform/Brakken/SaddleRelay.h"
#include "Platform/Core/World.h"

class EnableInputLinkIfRiding : public platform::Behaviour {
    PLATFORM_OBJECT(EnableInputLinkIfRiding, platform::Behaviour)
public:
    platform::Ref<platform::Transform> playerRoot;
    platform::Ref<platform::brakken::SaddleRelay> saddleRelay;

    void EnableIfRiding();
};
