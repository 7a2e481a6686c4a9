// An audio mixer file ("Audio/<name>.mixer.json") on any bytes: a refused text changes nothing,
// an accepted one writes back a text that reads to the same asset (fuzz/Checks/AssetChecks.h).
#include "FuzzSupport.h"
#include "fuzz/Checks/AssetChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    return platform::FuzzMixerFile(data, size);
}
