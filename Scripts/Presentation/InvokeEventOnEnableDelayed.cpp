/*
 * Turns an enable into one delayed event: OnEnable starts a coroutine and keeps its handle in
 * pending, through which OnDisable or another enable can stop it before it fires.
 */
#include "Scripts/Presentation/InvokeEventOnEnableDelayed.h"

using namespace platform;

void InvokeEventOnEnableDelayed::OnEnable() {
    if (pending) StopRoutine(pending);
    pending = StartRoutine(InvokeAfterDelay());
}

void InvokeEventOnEnableDelayed::OnDisable() {
    if (pending) StopRoutine(pending);
    // Cleared so that the next OnEnable finds no old handle to stop.
    pending = {};
}

Routine InvokeEventOnEnableDelayed::InvokeAfterDelay() {
    co_await WaitRealSeconds(delay);
    onEnableDelayed.Invoke();
    pending = {};
}

void InvokeEventOnEnableDelayed::Reflect(TypeBuilder<InvokeEventOnEnableDelayed>& b) {
    b.Field("delay", &InvokeEventOnEnableDelayed::delay)
        .Field("onEnableDelayed", &InvokeEventOnEnableDelayed::onEnableDelayed)
        .PrivateField("pending", &InvokeEventOnEnableDelayed::pending);
}

PLATFORM_REGISTER_TYPE(InvokeEventOnEnableDelayed, "InvokeEventOnEnableDelayed")
