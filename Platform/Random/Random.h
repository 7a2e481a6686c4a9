// `Random`: the process's one stream of random numbers. Every draw of the engine and the game
// (values, ranges, ids) comes from it in the order the code makes them, so a fixed seed replays a
// run exactly. The stream starts from a fixed seed (`kDefaultSeed`); `InitState` reseeds it.
//
// Ranges:
//   Value()            uniform in [0, 1], both ends possible
//   Range(float a, b)  uniform between a and b, both ends possible (a > b is allowed)
//   Range(int a, b)    uniform integer in [a, b): the upper end is never returned; b <= a gives a
// Each call is one draw, whatever its arguments: a degenerate range still draws (and takes one
// scripted value), so the order of later draws does not depend on the data.
//
// Scripted draws (tests): `SetScript(values)` makes the next draws take those values in order,
// then the generator again. A scripted value v (clamped to [0, 1], NaN as 0) maps:
//   Value()            v
//   Range(float a, b)  a + (b - a) * v   (v = 1 gives b exactly)
//   Range(int a, b)    a + floor(v * (b - a)), at most b - 1   (v = 1 gives b - 1)
// so a test forces the pick of index i in [a, b) with v = (i - a + 0.5) / (b - a).
// A scripted draw still advances the generator, so the stream position counts every draw and
// ids made later are the same whether earlier draws were scripted or not. `NewGuid` takes its bits
// straight from the generator and never consumes scripted values.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {

class Random {
public:
    static constexpr uint32_t kDefaultSeed = 0x5eed1234u;

    static void InitState(uint32_t seed);

    static float Value();
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);

    // A new random id: 32 lowercase hexadecimal digits (a version-4 GUID without dashes or braces).
    static std::string NewGuid();

    // Scripted draws; an empty list ends the script.
    static void SetScript(std::vector<float> values);
    static size_t ScriptRemaining();

private:
    static uint32_t NextBits();
    static bool NextScripted(float& v);
};

}  // namespace platform
