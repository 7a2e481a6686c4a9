// `Input`: the legacy input layer, static calls on the current world's key state (see
// InputService for the timing). Without a world every key reads as up.
#pragma once

#include "Platform/Input/KeyCode.h"

namespace platform {

class Input {
public:
    // Went down in this frame.
    static bool GetKeyDown(KeyCode key);
    // Held down now.
    static bool GetKey(KeyCode key);
    // Went up in this frame.
    static bool GetKeyUp(KeyCode key);
};

}  // namespace platform
