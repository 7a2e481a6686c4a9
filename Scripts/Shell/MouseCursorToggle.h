// `MouseCursorToggle`: keeps a lock flag for designer-wired buttons while the cursor itself always
// stays free and visible: every operation (and the start) sets the lock mode to none and shows the
// cursor, changing only the recorded flag. `DisableCourserWithDelay` calls `DisableCursor` by name
// 0.1 s of game time later, so it waits while the game is paused.
#pragma once

#include "Platform/Core/Component.h"

class MouseCursorToggle : public platform::Behaviour {
    PLATFORM_OBJECT(MouseCursorToggle, platform::Behaviour)
public:
    bool startLocked = true;

    void SetCursorState(bool locked);
    void ToggleCursor();
    void DisableCourserWithDelay();
    bool IsLocked() const { return isLocked; }

protected:
    void Start() override;

private:
    void DisableCursor();
    void Apply(bool locked);

    bool isLocked = false;
};
