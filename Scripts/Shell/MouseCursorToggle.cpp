#include "Scripts/Shell/MouseCursorToggle.h"

#include "Platform/Input/Cursor.h"

using namespace platform;

void MouseCursorToggle::Start() { Apply(startLocked); }

void MouseCursorToggle::SetCursorState(bool locked) { Apply(locked); }

void MouseCursorToggle::ToggleCursor() { Apply(!isLocked); }

void MouseCursorToggle::DisableCursor() { Apply(true); }

void MouseCursorToggle::DisableCourserWithDelay() { Invoke("DisableCursor", 0.1f); }

void MouseCursorToggle::Apply(bool locked) {
    isLocked = locked;
    Cursor::lockState = CursorLockMode::None;
    Cursor::visible = true;
}

void MouseCursorToggle::Reflect(TypeBuilder<MouseCursorToggle>& b) {
    b.Field("startLocked", &MouseCursorToggle::startLocked)
        .PrivateField("isLocked", &MouseCursorToggle::isLocked)
        .Method("SetCursorState", &MouseCursorToggle::SetCursorState)
        .Method("ToggleCursor", &MouseCursorToggle::ToggleCursor)
        .Method("DisableCourserWithDelay", &MouseCursorToggle::DisableCourserWithDelay)
        .PrivateMethod("DisableCursor", &MouseCursorToggle::DisableCursor);
}

PLATFORM_REGISTER_TYPE(MouseCursorToggle, "MouseCursorToggle")
