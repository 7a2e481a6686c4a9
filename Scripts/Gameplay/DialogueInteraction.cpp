/*
 * Pauses and resumes an agent's movement around a conversation, with isTalking as the only state
 * the two handlers share.
 */
#include "Scripts/Gameplay/DialogueInteraction.h"

using namespace platform;

void DialogueInteraction::StartConversation() {
    // A repeated start returns here, so StopMovement is called once per conversation.
    if (isTalking) return;
    if (auto* agent = FoemindComponent.get()) agent->StopMovement();
    isTalking = true;
}

void DialogueInteraction::EndConversation() {
    // The flag is cleared even when no agent is set.
    isTalking = false;
    if (auto* agent = FoemindComponent.get()) agent->ResumeMovement();
}

void DialogueInteraction::Reflect(TypeBuilder<DialogueInteraction>& b) {
    b.Field("FoemindComponent", &DialogueInteraction::FoemindComponent)
        .Field("isTalking", &DialogueInteraction::isTalking)
        .Method("StartConversation", &DialogueInteraction::StartConversation)
        .Method("EndConversation", &DialogueInteraction::EndConversation);
}

PLATFORM_REGISTER_TYPE(DialogueInteraction, "DialogueInteraction")
