// The dialogue save string (the "serialized" text inside the save file) on any bytes: a string
// that decodes applies to a sandbox and encodes, decodes and encodes again to the same text.
#include "FuzzSupport.h"
#include "fuzz/Checks/DialogueChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    return platform::dialogue::FuzzDialogueSaveData(data, size);
}
