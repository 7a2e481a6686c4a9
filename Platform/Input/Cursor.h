// `Cursor`: the mouse cursor's visibility and lock state. Process-wide state, like the window it
// belongs to: it outlives worlds (tests start from `Cursor::Reset()`). Headless, nothing draws
// it; the values are only kept and read back.
#pragma once

#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

enum class CursorLockMode : int {
    None = 0,      // free
    Locked = 1,    // held at the centre of the view
    Confined = 2,  // kept inside the window
};

class Cursor {
public:
    static inline bool visible = true;
    static inline CursorLockMode lockState = CursorLockMode::None;

    // Visible and free, as at the start of the app.
    static void Reset();
};

}  // namespace platform
