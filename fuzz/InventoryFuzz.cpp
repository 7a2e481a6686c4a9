// The inventory save files ("Packwarden/<name>.inv") on any bytes: applied to a set-up master,
// whatever was applied saves and loads back to the same text.
#include "FuzzSupport.h"
#include "fuzz/Checks/InventoryChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    return platform::packwarden::FuzzPackwardenSaveText(data, size);
}
