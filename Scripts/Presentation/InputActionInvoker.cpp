/*
 * Polls one key in Update and turns its press into an event, which PerformAction can also raise
 * directly without any input.
 */
#include "Scripts/Presentation/InputActionInvoker.h"

#include "Platform/Input/Input.h"

using namespace platform;

void InputActionInvoker::Update() {
    if (Input::GetKeyDown(actionKey)) onActionPerformed.Invoke();
}

void InputActionInvoker::Reflect(TypeBuilder<InputActionInvoker>& b) {
    b.Field("actionKey", &InputActionInvoker::actionKey)
        .Field("onActionPerformed", &InputActionInvoker::onActionPerformed)
        .Method("PerformAction", &InputActionInvoker::PerformAction);
}

PLATFORM_REGISTER_TYPE(InputActionInvoker, "InputActionInvoker")
