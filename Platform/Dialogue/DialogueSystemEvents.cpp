/*
 * Makes the two conversation event lists reachable by name through reflection and registers the
 * component type that holds them.
 */
#include "Platform/Dialogue/DialogueSystemEvents.h"

namespace platform::dialogue {

void DialogueSystemEvents::Reflect(TypeBuilder<DialogueSystemEvents>& b) {
    b.Field("onConversationStart", &DialogueSystemEvents::onConversationStart)
        .Field("onConversationEnd", &DialogueSystemEvents::onConversationEnd);
}

PLATFORM_REGISTER_TYPE(DialogueSystemEvents, "Dialogue.DialogueSystemEvents")

}  // namespace platform::dialogue
