/*
 * Answers from the input service's tables for the current frame; a control without a service
 * answers false to all three questions.
 */
#include "Platform/Input/KeyControl.h"

#include "Platform/Input/InputService.h"

namespace platform {

bool KeyControl::isPressed() const {
    return input_ && input_->GetKey(key_);
}
bool KeyControl::wasPressedThisFrame() const {
    return input_ && input_->GetKeyDown(key_);
}
bool KeyControl::wasReleasedThisFrame() const {
    return input_ && input_->GetKeyUp(key_);
}

}  // namespace platform
