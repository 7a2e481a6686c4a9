// Entry point for a fuzz target: applies any bytes as an inventory save text to a master built in
// a private world; must never crash, hang or leak, and returns 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::packwarden {

int FuzzPackwardenSaveText(const uint8_t* data, size_t size);

}  // namespace platform::packwarden
