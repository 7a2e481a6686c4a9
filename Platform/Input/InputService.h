// `InputService`: the world's keyboard. One stream of injected key events (from tests, the
// runner's script or an interactive front end) feeds both input layers: the legacy `Input` calls
// and the newer `Keyboard` device.
//
// Timing: events injected at any moment (between frames or during one) become visible at step 1
// of the next frame and stay as they are for that whole frame. A key that goes down is "down this
// frame" for exactly that one frame, "held" until it goes up, and "up this frame" for the frame in
// which it is released. Down and up of one key in the same batch count as both (a quick tap).
//
// `SetKeyboardPresent(false)` models a device without a keyboard: `Keyboard::Current()` is then
// null. The legacy layer still reports injected keys (it knows no devices).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Platform/Core/World.h"
#include "Platform/Input/KeyCode.h"

namespace platform {

class Keyboard;

class InputService : public WorldService {
public:
    explicit InputService(World& w);
    ~InputService() override;

    // The current world's service (created on first use); null without a world.
    static InputService* Current();

    // Down in the next frame, up in the frame after it.
    void PressKey(KeyCode key);
    // Down or up from the next frame on, until changed again.
    void SetKey(KeyCode key, bool down);

    bool GetKey(KeyCode key) const { return Read(held_, key); }
    bool GetKeyDown(KeyCode key) const { return Read(down_, key); }
    bool GetKeyUp(KeyCode key) const { return Read(up_, key); }

    // Whether the device has a keyboard for the newer input layer (default true).
    void SetKeyboardPresent(bool present) { keyboardPresent_ = present; }
    bool keyboardPresent() const { return keyboardPresent_; }
    // The keyboard device, or null when the device has none.
    Keyboard* keyboard() { return keyboardPresent_ ? keyboard_.get() : nullptr; }

    void OnFrameBegin() override;

private:
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    using KeyTable = std::array<bool, kKeyCodeLimit>;
    static bool Read(const KeyTable& t, KeyCode key) {
        int i = static_cast<int>(key);
        return i > 0 && i < kKeyCodeLimit && t[static_cast<size_t>(i)];
    }

    std::vector<KeyEvent> pending_;  // applied at the next frame begin
    std::vector<KeyEvent> later_;    // applied at the frame begin after that
    KeyTable held_{};
    KeyTable down_{};
    KeyTable up_{};
    bool keyboardPresent_ = true;
    std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace platform
