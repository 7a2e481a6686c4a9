// The global random stream: range rules, scripted draws, seeding, ids and Perlin noise.
#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>

#include "Platform/Random/PerlinNoise.h"
#include "Platform/Random/Random.h"
#include "Support/RandomHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::ScriptRandom;

namespace {

// Checks the global random stream and the noise function: the limits of each kind of draw,
// scripted values that stand in for generated ones, replay from a seed, ids, and noise that leaves
// the stream alone. ScriptRandom queues values that Value and Range take first, one per draw,
// while NewGuid ignores the queue. Scripted draws still move the generator on, so a script changes
// only the draws it covers. As the state is global, tests call InitState before the sequences they
// compare.
class RandomTest : public testing_support::TestWorld {};

TEST_F(RandomTest, UnscriptedDrawsKeepTheRangeRules) {
    bool sawLo = false, sawTop = false;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float f = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        float rev = Random::Range(5.0f, 1.0f);  // reversed bounds stay between them
        ASSERT_GE(rev, 1.0f);
        ASSERT_LE(rev, 5.0f);
        int n = Random::Range(3, 7);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 7);  // the upper end is never drawn
        // Bounds alone would also hold for a generator that never reaches the ends, so the lowest
        // and highest allowed results, 3 and 6, must both turn up.
        sawLo |= n == 3;
        sawTop |= n == 6;
        // The width of this range is twice FLT_MAX, which overflows a float, so a plain high minus
        // low would become infinite.
        float huge = Random::Range(-FLT_MAX, FLT_MAX);
        ASSERT_TRUE(huge >= -FLT_MAX && huge <= FLT_MAX) << huge;
        // Here the width is 4294967295, which does not fit an int.
        int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawTop);
    // Integer ranges with one value, none, or reversed bounds all give the first argument: 5 to 2
    // gives 5, unlike the reversed float range above.
    for (auto [lo, hi] : {std::pair{0, 1}, std::pair{5, 5}, std::pair{5, 2}, std::pair{-3, -2}})
        EXPECT_EQ(Random::Range(lo, hi), lo) << lo << ".." << hi;
}

TEST_F(RandomTest, ScriptedValuesMapOntoEachKindOfDraw) {
    struct Case {
        float v;
        float value;  // Value()
        float f;      // Range(2.0f, 4.0f)
        int n;        // Range(10, 13)
    };
    // For 0.34 the float draw is 2 + 0.34 * 2 = 2.68, and the integer draw is 10 plus the whole
    // part of 1.02, so 11. A 1.0 would reach the excluded 13 and is held at 12. Values outside 0
    // to 1 are clamped, and NaN counts as 0.
    const Case cases[] = {
        {0.0f, 0.0f, 2.0f, 10},    {1.0f, 1.0f, 4.0f, 12},       {0.5f, 0.5f, 3.0f, 11},
        {0.34f, 0.34f, 2.68f, 11}, {0.999f, 0.999f, 3.998f, 12}, {-1.0f, 0.0f, 2.0f, 10},
        {2.0f, 1.0f, 4.0f, 12},    {NAN, 0.0f, 2.0f, 10},
    };
    for (const Case& c : cases) {
        ScriptRandom({c.v, c.v, c.v});
        EXPECT_EQ(Random::Value(), c.value) << c.v;
        EXPECT_FLOAT_EQ(Random::Range(2.0f, 4.0f), c.f) << c.v;
        EXPECT_EQ(Random::Range(10, 13), c.n) << c.v;
        // Three values for three draws: none may be left over to leak into the next case.
        EXPECT_EQ(Random::ScriptRemaining(), 0u);
    }
    // The helper's value picks exactly the index asked for.
    for (int i = 0; i < 7; ++i) {
        ScriptRandom({testing_support::PickValue(i, 0, 7)});
        EXPECT_EQ(Random::Range(0, 7), i);
    }
    // A degenerate range still takes its scripted value.
    ScriptRandom({0.9f, 0.0f});
    EXPECT_EQ(Random::Range(4, 4), 4);
    // Had the draw above skipped its value, this one would return 0.9.
    EXPECT_EQ(Random::Value(), 0.0f);
}

TEST_F(RandomTest, ScriptedDrawsAdvanceTheStreamSoLaterDrawsDoNotShift) {
    // The unscripted run comes first and records what the third draw and the id after it must be.
    Random::InitState(99);
    Random::Value();
    Random::Range(0, 10);
    float c = Random::Value();
    std::string idAfter = Random::NewGuid();

    Random::InitState(99);
    ScriptRandom({0.25f, 0.75f});
    EXPECT_EQ(Random::Value(), 0.25f);
    // 0.75 * 10 is 7.5, cut to 7.
    EXPECT_EQ(Random::Range(0, 10), 7);
    EXPECT_EQ(Random::Value(), c);  // the script is over: back to the generator, in step
    EXPECT_EQ(Random::NewGuid(), idAfter);
}

TEST_F(RandomTest, SeedsReplayAndTheFixtureStartsFromTheTestSeed) {
    // Drawn before any InitState in this test, so the values show the seed the fixture itself set.
    std::vector<float> first;
    for (int i = 0; i < 8; ++i) first.push_back(Random::Value());
    Random::InitState(testing_support::kTestSeed);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::Value(), first[i]);
    Random::InitState(testing_support::kTestSeed + 1);
    // Single values may match by chance; only eight matches out of eight would mean that the seed
    // had no effect.
    int same = 0;
    for (int i = 0; i < 8; ++i) same += Random::Value() == first[i];
    EXPECT_LT(same, 8);
}

TEST_F(RandomTest, GuidsAreThirtyTwoLowercaseHexDigitsFromTheStream) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = Random::NewGuid();
        ASSERT_EQ(id.size(), 32u);
        for (char ch : id)
            ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(ch)) && !std::isupper(ch)) << id;
        // Digits 12 and 16 hold the version and the variant of a random UUID written without
        // hyphens.
        EXPECT_EQ(id[12], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[16]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
    // Scripts do not feed ids.
    Random::InitState(7);
    std::string plain = Random::NewGuid();
    Random::InitState(7);
    ScriptRandom({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Random::NewGuid(), plain);
    EXPECT_EQ(Random::ScriptRemaining(), 4u);
}

TEST_F(RandomTest, PerlinNoiseIsDeterministicSmoothAndInsideTheUnitRange) {
    // Starting at the opposite ends lets the first sample replace both.
    float lo = 1, hi = 0;
    // The uneven steps put samples at many places within the lattice cells, on both sides of zero.
    for (float x = -40.0f; x <= 40.0f; x += 0.37f) {
        for (float y = -40.0f; y <= 40.0f; y += 0.41f) {
            float n = PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f) << x << "," << y;
            ASSERT_LE(n, 1.0f) << x << "," << y;
            ASSERT_EQ(n, PerlinNoise(x, y));
            // Small steps make small changes.
            ASSERT_LT(std::fabs(PerlinNoise(x + 0.001f, y) - n), 0.01f) << x << "," << y;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    }
    // A constant 0.5 would pass the checks in the loop, so the samples must also spread widely.
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
    // Lattice points sit at the middle; the stream is untouched by noise.
    Random::InitState(3);
    float next = Random::Value();
    Random::InitState(3);
    for (int i = -5; i <= 5; ++i) EXPECT_EQ(PerlinNoise(static_cast<float>(i), 0.0f), 0.5f);
    EXPECT_EQ(Random::Value(), next);
    // Period 256 and safe extremes.
    EXPECT_EQ(PerlinNoise(1.25f, 2.75f), PerlinNoise(257.25f, 2.75f));
    // -253.25 is 2.75 - 256, so the period holds for negative coordinates too.
    EXPECT_EQ(PerlinNoise(1.25f, 2.75f), PerlinNoise(1.25f, -253.25f));
    for (float big : {1e9f, -1e9f, 3.4e38f, INFINITY, NAN}) {
        float n = PerlinNoise(big, 0.25f);
        // Both comparisons are false for NaN, so a NaN result fails as well.
        EXPECT_TRUE(n >= 0.0f && n <= 1.0f) << big;
    }
}

TEST_F(RandomTest, PerlinNoiseValuesArePinned) {
    // Values of improved gradient noise (reference permutation, plane z = 0) mapped to 0..1: a
    // change of table or formula shows here.
    struct Case {
        float x, y, expected;
    };
    // The negative -7.9 lies in the cell from -8 to -7, so rounding toward zero instead of down
    // would pick the wrong cell.
    for (const Case& c : {Case{0.5f, 0.5f, 0.375f}, Case{0.25f, 0.75f, 0.4611816f},
                          Case{3.1f, -7.9f, 0.4991513f}, Case{12.5f, 0.0f, 0.5f}})
        EXPECT_NEAR(PerlinNoise(c.x, c.y), c.expected, 1e-6f) << c.x << "," << c.y;
}

}  // namespace
