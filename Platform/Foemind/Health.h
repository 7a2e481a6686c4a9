// `Health` ("Foemind.Health"): an agent's health points. Both numbers are plain fields that other
// code may write directly; the agent reads `currentHealth` once a frame and dies when it is 0 or
// less. `startingHealth` is the agent's maximum.
#pragma once

#include "Platform/Core/Component.h"

namespace platform::foemind {

class Health : public Behaviour {
    PLATFORM_OBJECT(Health, Behaviour)
public:
    int currentHealth = 100;
    int startingHealth = 100;
};

}  // namespace platform::foemind
