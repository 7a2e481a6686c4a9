/*
 * Queues key events and folds them once a frame into the held, down and up tables. Two batches
 * wait: OnFrameBegin applies the first and moves the second up, so a PressKey release lands one
 * frame after its press.
 */
#include "Platform/Input/InputService.h"

#include "Platform/Input/Keyboard.h"

namespace platform {

InputService::InputService(World& w) : WorldService(w), keyboard_(std::make_unique<Keyboard>(*this)) {}

InputService::~InputService() = default;

InputService* InputService::Current() {
    World* w = World::Current();
    return w ? &w->Service<InputService>() : nullptr;
}

void InputService::PressKey(KeyCode key) {
    if (!IsKnownKey(key)) return;
    pending_.push_back({key, true});
    later_.push_back({key, false});
}

void InputService::SetKey(KeyCode key, bool down) {
    if (!IsKnownKey(key)) return;
    pending_.push_back({key, down});
}

void InputService::OnFrameBegin() {
    down_.fill(false);
    up_.fill(false);
    for (const KeyEvent& e : pending_) {
        auto i = static_cast<size_t>(e.key);
        // Repeating an event for a key already in that state marks no edge.
        if (e.down && !held_[i]) {
            held_[i] = true;
            down_[i] = true;
        } else if (!e.down && held_[i]) {
            held_[i] = false;
            up_[i] = true;
        }
    }
    pending_ = std::move(later_);
    later_.clear();
}

}  // namespace platform
