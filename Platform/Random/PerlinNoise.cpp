/*
 * Computes 2D gradient noise as the z = 0 slice of 3D improved noise. PerlinNoise splits each
 * coordinate into a wrapped lattice cell and a fraction, hashes the four cell corners through the
 * permutation table, evaluates a gradient at each and blends them with faded weights. The blend is
 * then shifted to [0, 1]. No state is kept between calls.
 */
#include "Platform/Random/PerlinNoise.h"

#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// The reference permutation of improved gradient noise.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps the index, so X + 1 = 256 reads entry 0 and the pattern joins up at its period.
inline int Perm(int i) {
    return kPermutation[i & 255];
}

// Goes from 0 to 1 with zero slope and curvature at both ends, so neighbouring cells meet without
// a crease.
inline double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
inline double Mix(double a, double b, double t) {
    return a + t * (b - a);
}

// The twelve edge gradients of improved noise, taken in the plane z = 0.
inline double Gradient(int hash, double x, double y) {
    // Four hash bits pick the gradient: 0 gives x + y, 1 gives -x + y, 5 gives -x alone.
    const int h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : ((h == 12 || h == 14) ? x : 0.0);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

// Lattice cell index modulo 256, safe for any finite value (no float-to-int overflow).
inline int Cell(double floored) {
    double m = std::fmod(floored, 256.0);
    // fmod keeps the sign of its input: -1 stays -1 and becomes cell 255, the neighbour of cell 0.
    if (m < 0) m += 256.0;
    return static_cast<int>(m) & 255;
}

}  // namespace

float PerlinNoise(float xIn, float yIn) {
    if (!std::isfinite(xIn) || !std::isfinite(yIn)) return 0.5f;
    const double x = xIn, y = yIn;
    const double fx = std::floor(x), fy = std::floor(y);
    const int X = Cell(fx), Y = Cell(fy);
    const double xf = x - fx, yf = y - fy;
    const double u = Fade(xf), v = Fade(yf);

    // Corner hashes of improved noise in the plane z = 0 (the z cell is 0).
    const int a = Perm(X) + Y, b = Perm(X + 1) + Y;
    const int aa = Perm(Perm(a)), ab = Perm(Perm(a + 1)), ba = Perm(Perm(b)), bb = Perm(Perm(b + 1));

    const double n = Mix(Mix(Gradient(aa, xf, yf), Gradient(ba, xf - 1, yf), u),
                         Mix(Gradient(ab, xf, yf - 1), Gradient(bb, xf - 1, yf - 1), u), v);
    // At whole-number points both fractions and weights are 0, so n is 0 and r is 0.5.
    const double r = (n + 1.0) * 0.5;
    return static_cast<float>(r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r));
}

}  // namespace platform
