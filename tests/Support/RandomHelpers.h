// Random draws in tests. Every `TestWorld` starts with the stream seeded with `kTestSeed` and no
// script (`ResetRandomForTest`). `ScriptRandom` forces the next draws; `PickValue` is the scripted
// value that makes `Random::Range(lo, hi)` (ints) return `index`.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Random/Random.h"

namespace testing_support {

constexpr uint32_t kTestSeed = 12345u;

inline void ResetRandomForTest() {
    platform::Random::InitState(kTestSeed);
    platform::Random::SetScript({});
}

inline void ScriptRandom(std::vector<float> values) {
    platform::Random::SetScript(std::move(values));
}

inline float PickValue(int index, int lo, int hi) {
    return hi > lo ? (static_cast<float>(index - lo) + 0.5f) / static_cast<float>(hi - lo) : 0.0f;
}

// Scripts the draws while alive and ends the script when it goes out of scope.
class ScopedRandomScript {
public:
    explicit ScopedRandomScript(std::vector<float> values) { ScriptRandom(std::move(values)); }
    ~ScopedRandomScript() { platform::Random::SetScript({}); }
    ScopedRandomScript(const ScopedRandomScript&) = delete;
    ScopedRandomScript& operator=(const ScopedRandomScript&) = delete;
};

}  // namespace testing_support
