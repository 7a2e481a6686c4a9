// `DialogueSystemEvents` ("Dialogue.DialogueSystemEvents"): designer events of a conversation
// participant. When a conversation starts or ends with this object as actor or conversant, the
// matching list is raised with the other participant's transform (null when there is none).
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Transform.h"
#include "Platform/Reflection/EventList.h"

namespace platform::dialogue {

class DialogueSystemEvents : public Behaviour {
    PLATFORM_OBJECT(DialogueSystemEvents, Behaviour)
public:
    EventList<Ref<Transform>> onConversationStart;
    EventList<Ref<Transform>> onConversationEnd;
};

}  // namespace platform::dialogue
