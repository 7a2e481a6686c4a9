// Helpers shared by the fuzz targets: a private data folder per process, and a check that stops
// the run with a message when a rule does not hold (libFuzzer reports the abort as a crash and
// keeps the input).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// Fails the run when `ok` is false; `what` names the broken rule.
inline void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz rule broken: %s\n", what);
        std::abort();
    }
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Points the engine's data folder at a fresh folder of this process (once; removed when the run
// ends) and returns it.
const std::string& PrivateDataFolder();

// Removes everything inside `folder`, keeping the folder.
void ClearFolder(const std::string& folder);

// Silences the engine log (a fuzz run logs millions of refusals).
void QuietLog();

}  // namespace fuzz
