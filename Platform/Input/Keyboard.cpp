/*
 * Builds a slot for each key number up front, so finding a key is a check and an index. The
 * controls keep the service's address, so it must outlive them.
 */
#include "Platform/Input/Keyboard.h"

#include "Platform/Input/InputService.h"

namespace platform {

Keyboard::Keyboard(const InputService& input) : controls_(kKeyCodeLimit) {
    for (int i = 0; i < kKeyCodeLimit; ++i) {
        auto k = static_cast<KeyCode>(i);
        if (IsKnownKey(k)) controls_[static_cast<size_t>(i)] = KeyControl(&input, k);
    }
}

Keyboard* Keyboard::Current() {
    InputService* s = InputService::Current();
    return s ? s->keyboard() : nullptr;
}

const KeyControl* Keyboard::FindKey(KeyCode k) const {
    return IsKnownKey(k) ? &controls_[static_cast<size_t>(k)] : nullptr;
}

const KeyControl& Keyboard::key(KeyCode k) const {
    // It has no service and so reports false; being static, it stays valid for whoever keeps the
    // reference.
    static const KeyControl dead;
    const KeyControl* c = FindKey(k);
    return c ? *c : dead;
}

}  // namespace platform
