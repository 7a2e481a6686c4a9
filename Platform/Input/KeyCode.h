// `KeyCode`: the keyboard keys both input layers report. The numbers are stable (scene files may
// store a key as its number as well as by name): printable keys use their ASCII code (letters
// lower case), the others follow from 256.
//
// Names ("Escape", "F5", "V", "Space", "Digit1", "LeftShift") are the enumerator names; they are
// what scene files, the runner's scripts and `ParseKeyCode` use.
#pragma once

#include <string_view>

#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Digit0 = 48,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 256,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1 = 270,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift = 300,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
};

// One past the largest key number; per-key tables are this long.
inline constexpr int kKeyCodeLimit = 320;

// Reads a key by its name (exact, case-sensitive; "0".."9" also name the digit keys). False for
// an unknown name, leaving `out` unchanged.
bool ParseKeyCode(std::string_view name, KeyCode& out);
// The key's name, or "" for a number that names no key.
std::string_view KeyCodeName(KeyCode key);
// True for every key of the table above except None.
bool IsKnownKey(KeyCode key);

}  // namespace platform
