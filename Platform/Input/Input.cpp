/*
 * Forwards key queries to the current input service, looked up anew on each call; a null service
 * gives false before it is used.
 */
#include "Platform/Input/Input.h"

#include "Platform/Input/InputService.h"

namespace platform {

bool Input::GetKeyDown(KeyCode key) {
    InputService* s = InputService::Current();
    return s && s->GetKeyDown(key);
}

bool Input::GetKey(KeyCode key) {
    InputService* s = InputService::Current();
    return s && s->GetKey(key);
}

bool Input::GetKeyUp(KeyCode key) {
    InputService* s = InputService::Current();
    return s && s->GetKeyUp(key);
}

}  // namespace platform
