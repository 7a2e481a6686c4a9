// Lua conditions on any bytes, in the dialogue's sandbox: no crash, no hang, no escape from the
// memory limit, and the variables and quests the condition may read are untouched afterwards.
#include "FuzzSupport.h"
#include "fuzz/Checks/DialogueChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    return platform::dialogue::FuzzLuaCondition(data, size);
}
