// `InventorySaveBridge`: the inventory package keeps the player's inventories in save files of its
// own. Static; it has every inventory master (inactive ones included) write its files at each save
// and read them back after a restore, once the masters are set up.
//
// While a load of the save manager is in progress, `SaveAllInventories` writes nothing: the
// manager saves the inventories once the load has ended, so files still to be read back are never
// overwritten with the state of a half-restored world.
#pragma once

#include "Platform/Time/Routine.h"

class InventorySaveBridge {
public:
    // Every master writes its files; a master that fails gives a warning and the rest go on.
    static void SaveAllInventories();
    // Waits two frames, then (at most `timeoutSeconds` of real time) until every master has its
    // registered items, inventories and slots, then has every master read its files back. Ends with
    // "[InventorySaveBridge] Inventory restored successfully." when every master loaded and none
    // timed out, else with a warning that counts the failures.
    static platform::Routine LoadAllInventoriesDelayed(float timeoutSeconds);

    // The writes themselves, for the save manager (no load-in-progress test).
    static void WriteAllInventories();
};
