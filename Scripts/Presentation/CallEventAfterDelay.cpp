/*
 * Schedules a call by name when the component starts, and that call raises the event.
 */
#include "Scripts/Presentation/CallEventAfterDelay.h"

using namespace platform;

void CallEventAfterDelay::Start() {
    // The string has to match the name registered in `Reflect`.
    Invoke("CallDelayedCallEvent", delay);
}

void CallEventAfterDelay::CallDelayedCallEvent() {
    CullEvent.Invoke();
}

void CallEventAfterDelay::Reflect(TypeBuilder<CallEventAfterDelay>& b) {
    b.Field("delay", &CallEventAfterDelay::delay)
        .Field("CullEvent", &CallEventAfterDelay::CullEvent)
        .PrivateMethod("CallDelayedCallEvent", &CallEventAfterDelay::CallDelayedCallEvent);
}

PLATFORM_REGISTER_TYPE(CallEventAfterDelay, "CallEventAfterDelay")
