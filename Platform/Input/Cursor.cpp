/*
 * Restores the shared cursor defaults and registers the lock mode names during static
 * initialisation; the listed numbers must match the enum.
 */
#include "Platform/Input/Cursor.h"

namespace platform {

void Cursor::Reset() {
    visible = true;
    lockState = CursorLockMode::None;
}

namespace {
const bool kCursorLockModeRegistered = [] {
    SetEnumNames<CursorLockMode>({{"None", 0}, {"Locked", 1}, {"Confined", 2}});
    return RegisterType<CursorLockMode>("platform.CursorLockMode");
}();
}  // namespace

}  // namespace platform
