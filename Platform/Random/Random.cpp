/*
 * Keeps one generator and one script queue for the process in a function-local static. Value() and
 * the integer Range ask NextScripted first and take their number from NextBits only when the
 * script is empty; the float Range builds on Value(). InitState replaces the generator and leaves
 * the script alone, while SetScript does the reverse.
 */
#include "Platform/Random/Random.h"

#include <cmath>

namespace platform {

namespace {

// xoshiro128**: small state, fast, and good enough for gameplay; seeded through splitmix64 so
// that nearby seeds give unrelated streams.
struct Generator {
    uint32_t s[4];
};

// Advances the caller's x as well as returning a mixed word, so repeated calls on one x walk
// through a sequence.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// k must be 1 to 31, since a shift by 32 is undefined for a 32-bit value.
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

Generator Seeded(uint32_t seed) {
    Generator g{};
    uint64_t x = seed;
    uint64_t a = SplitMix64(x), b = SplitMix64(x);
    g.s[0] = static_cast<uint32_t>(a);
    g.s[1] = static_cast<uint32_t>(a >> 32);
    g.s[2] = static_cast<uint32_t>(b);
    g.s[3] = static_cast<uint32_t>(b >> 32);
    if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;  // the all-zero state is a fixed point
    return g;
}

struct StreamState {
    Generator gen = Seeded(Random::kDefaultSeed);
    std::deque<float> script;
};

StreamState& Stream() {
    static StreamState s;
    return s;
}

float ClampScripted(float v) {
    // NaN fails both comparisons below and would otherwise pass through unchanged.
    if (std::isnan(v)) return 0.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Stream().gen = Seeded(seed);
}

uint32_t Random::NextBits() {
    uint32_t* s = Stream().gen.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    // Saved before s[1] is overwritten. The order of the steps below fixes the sequence, so
    // changing it changes what every seed replays.
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

bool Random::NextScripted(float& v) {
    StreamState& st = Stream();
    if (st.script.empty()) return false;
    NextBits();
    v = ClampScripted(st.script.front());
    st.script.pop_front();
    return true;
}

float Random::Value() {
    float v;
    if (NextScripted(v)) return v;
    // 24 bits over 2^24 - 1 steps: exact in float, and both 0 and 1 are reachable.
    return static_cast<float>(NextBits() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    float v = Value();
    if (v >= 1.0f) return maxInclusive;
    // In double so that the widest float ranges do not overflow.
    float r = static_cast<float>(static_cast<double>(minInclusive) +
                                 (static_cast<double>(maxInclusive) - minInclusive) * static_cast<double>(v));
    // Rounding must not step outside the range.
    float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return r < lo ? lo : (r > hi ? hi : r);
}

int Random::Range(int minInclusive, int maxExclusive) {
    float v;
    bool scripted = NextScripted(v);
    if (maxExclusive <= minInclusive) {
        // NextScripted has already stepped the generator when it supplied a value; stepping again
        // would count the draw twice.
        if (!scripted) NextBits();
        return minInclusive;
    }
    // Widened before subtracting, because INT_MIN to INT_MAX spans 4294967295, which does not fit
    // an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t offset;
    if (scripted) {
        offset = static_cast<uint64_t>(std::floor(static_cast<double>(v) * static_cast<double>(span)));
        // v = 1 lands one past the end: for [0, 3) the floor gives 3, which is pulled back to 2.
        if (offset >= span) offset = span - 1;
    } else {
        // Multiply-and-reject: unbiased for every span up to 2^32 - 1.
        uint64_t m = static_cast<uint64_t>(NextBits()) * span;
        uint32_t low = static_cast<uint32_t>(m);
        if (low < span) {
            // The threshold is 2^32 mod span. For span 3 it is 1, so only low = 0 is redrawn,
            // leaving 1431655765 draws for each of the three results. It is always below span, so
            // the test above skips the division when no redraw is possible.
            const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
            while (low < threshold) {
                m = static_cast<uint64_t>(NextBits()) * span;
                low = static_cast<uint32_t>(m);
            }
        }
        offset = m >> 32;
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

std::string Random::NewGuid() {
    uint8_t bytes[16];
    for (int i = 0; i < 4; ++i) {
        uint32_t w = NextBits();
        // Shifting takes the low byte first on any machine, so an id does not depend on byte
        // order.
        for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = static_cast<uint8_t>(w >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4 (random)
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // standard variant
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (uint8_t b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0F]);
    }
    return out;
}

void Random::SetScript(std::vector<float> values) {
    StreamState& st = Stream();
    st.script.assign(values.begin(), values.end());
}

size_t Random::ScriptRemaining() {
    return Stream().script.size();
}

}  // namespace platform
