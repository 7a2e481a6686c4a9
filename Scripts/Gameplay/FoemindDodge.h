// On an enemy: an entry for a dodge that designers may wire; it has no effect. It keeps the
// agent of its own object, taken when it starts.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Foemind/Agent.h"

class FoemindDodge : public platform::Behaviour {
    PLATFORM_OBJECT(FoemindDodge, platform::Behaviour)
public:
    platform::Ref<platform::foemind::Agent> foemind;

    void TriggerDodge() {}

protected:
    void Start() override { foemind = GetComponent<platform::foemind::Agent>(); }
};
