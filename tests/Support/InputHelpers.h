// Input and UI helpers for tests: keys and clicks go through the same injection paths the runner
// uses, so they become visible in the next frame (keys at step 1, clicks at step 5).
#pragma once

#include <string_view>

#include "Platform/Core/World.h"
#include "Platform/Input/InputService.h"
#include "Platform/UI/EventSystem.h"

namespace testing_support {

// Down in the next frame, up in the frame after it.
inline void PressKey(platform::World& world, platform::KeyCode key) {
    world.Service<platform::InputService>().PressKey(key);
}
// Held down (or released) from the next frame on.
inline void SetKey(platform::World& world, platform::KeyCode key, bool down) {
    world.Service<platform::InputService>().SetKey(key, down);
}
// A device without a keyboard for the newer input layer.
inline void SetKeyboardPresent(platform::World& world, bool present) {
    world.Service<platform::InputService>().SetKeyboardPresent(present);
}
// Queues a click on the object at `path` for the next frame; false when there is no such object.
inline bool Click(platform::World& world, std::string_view path) {
    return platform::EventSystem::Click(world, path);
}
// Queues a pointer move (exit and enter only) onto the object at `path`.
inline bool MovePointer(platform::World& world, std::string_view path) {
    return platform::EventSystem::MovePointer(world, path);
}

}  // namespace testing_support
