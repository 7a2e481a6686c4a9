// Entry points for fuzz targets: each takes any bytes, must never crash, hang or leak, and
// returns 0. A libFuzzer target is one line: `return FuzzLuaCondition(data, size);`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::dialogue {

// Evaluates the bytes as a Lua condition in a fresh sandbox (a small memory limit).
int FuzzLuaCondition(const uint8_t* data, size_t size);
// Decodes the bytes as a dialogue save string and, when they decode, applies and re-encodes
// them, checking the round trip.
int FuzzDialogueSaveData(const uint8_t* data, size_t size);

}  // namespace platform::dialogue
