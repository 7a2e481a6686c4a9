// `KeyControl`: one key of the newer input layer's `Keyboard`. Its state is the frame's key state
// (see InputService for the timing); a control of a key the keyboard lacks never reports anything.
#pragma once

#include "Platform/Input/KeyCode.h"

namespace platform {

class InputService;

class KeyControl {
public:
    KeyControl() = default;
    KeyControl(const InputService* input, KeyCode key) : input_(input), key_(key) {}

    KeyCode keyCode() const { return key_; }
    // Held down now.
    bool isPressed() const;
    // Went down in this frame.
    bool wasPressedThisFrame() const;
    // Went up in this frame.
    bool wasReleasedThisFrame() const;

private:
    const InputService* input_ = nullptr;
    KeyCode key_ = KeyCode::None;
};

}  // namespace platform
