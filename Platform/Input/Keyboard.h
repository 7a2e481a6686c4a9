// `Keyboard`: the keyboard device of the newer input layer. `Keyboard::Current()` is null on a
// device without a keyboard (InputService::SetKeyboardPresent) and without a world.
//
//     if (Keyboard* kb = Keyboard::Current())
//         if (const KeyControl* k = kb->FindKey(KeyCode::I); k && k->wasPressedThisFrame()) ...
#pragma once

#include <vector>

#include "Platform/Input/KeyControl.h"

namespace platform {

class InputService;

class Keyboard {
public:
    explicit Keyboard(const InputService& input);

    static Keyboard* Current();

    // The control of `key`, or null when the keyboard has none (KeyCode::None, unknown numbers).
    const KeyControl* FindKey(KeyCode key) const;
    // The control of `key`; for a key without a control, one that never reports anything.
    const KeyControl& key(KeyCode key) const;
    const KeyControl& operator[](KeyCode k) const { return key(k); }

private:
    std::vector<KeyControl> controls_;  // by key number; keys without a control hold a dead one
};

}  // namespace platform
