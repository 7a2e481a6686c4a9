// `PerlinNoise(x, y)`: smooth 2D gradient noise in [0, 1], the same for the same input on every run
// and machine (a fixed permutation table; no random stream involved). It is 0.5 at whole-number
// points, varies smoothly between them, and repeats every 256 units along each axis. Non-finite
// input gives 0.5.
#pragma once

namespace platform {

float PerlinNoise(float x, float y);

}  // namespace platform
