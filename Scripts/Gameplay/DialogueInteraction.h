// On a character the player can talk to: stops its enemy-AI agent (when one is set) while a
// conversation runs. Designers wire `StartConversation` and `EndConversation` to the dialogue's
// conversation start and end events. A second start while talking changes nothing; an end always
// resumes the agent, even without a start before it.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Foemind/Agent.h"

class DialogueInteraction : public platform::Behaviour {
    PLATFORM_OBJECT(DialogueInteraction, platform::Behaviour)
public:
    platform::Ref<platform::foemind::Agent> FoemindComponent;
    bool isTalking = false;

    void StartConversation();
    void EndConversation();
};
