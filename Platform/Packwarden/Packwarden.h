// `Packwarden` ("Packwarden.Packwarden"): the inventory master. It holds the registered items,
// its inventories (`Inventory` components; when `inventories` is left empty, those on its object
// and its children), its wallet (the `Wallet` on its own object, when there is one) and its own
// save file.
//
// Set-up: when the master starts it sets up its inventories' slots, so a master counts as ready
// (`IsReady`) from its first frame on: registered items not empty, inventories not empty, every
// inventory alive with slots.
//
// Save file: "Packwarden/<saveName>.inv" in the persistent data folder, written through
// `Files::WriteText` (atomic: a failed write leaves the old file whole), a `RecordText` document
// ("PackwardenSave 1") with the inventories' slots and the wallet's amounts. `Save` and `Load`
// answer a `Result`; a failure carries a message for the caller's log ("could not write
// 'Packwarden/Player.inv': disk write failed"). A master that is not set up yet refuses to save
// (its empty slots would replace the player's file).
//
// Load: no file is not a failure (nothing changes). A damaged file is refused whole: nothing
// changes. Otherwise every entry is applied; entries that do not resolve (an item id that is not
// registered, an inventory, slot or currency this master does not have) are kept: unknown items
// stay in their slots, the other entries are held and written back by the next `Save`, and the
// load answers a failure naming them.
//
// Debug: with `debug` on, `DebugLog(text, logType)` writes "[Packwarden] <text>" (log types:
// 0 error, 1 assert, 2 warning, 3 log, 4 exception; assert and exception as errors).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Packwarden/Inventory.h"
#include "Platform/Packwarden/Wallet.h"

namespace platform::packwarden {

class Packwarden : public Behaviour {
    PLATFORM_OBJECT(Packwarden, Behaviour)
public:
    static constexpr const char* kMagic = "PackwardenSave";
    static constexpr int kVersion = 1;

    struct Item {
        PLATFORM_RECORD(Item)
        std::string name;  // the id saved in slots
        std::string displayName;
        int maxStack = 99;
    };
    struct Result {
        bool ok = true;
        std::string message;
        explicit operator bool() const { return ok; }
    };

    std::string saveName = "Player";
    std::vector<Item> RegisteredItems;
    std::vector<Ref<Inventory>> inventories;
    Ref<Wallet> wallet;
    bool debug = false;

    Wallet* GetWallet() const { return wallet.get(); }
    const std::vector<Item>& GetRegisteredItems() const { return RegisteredItems; }
    const Item* FindItem(std::string_view name) const;
    // Live inventories, in list order.
    std::vector<Inventory*> GetInventories() const;
    Inventory* FindInventory(std::string_view inventoryName) const;
    bool IsReady() const;

    // Adds a registered item to the named inventory (all or nothing).
    bool AddItem(std::string_view inventoryName, std::string_view item, int amount);

    // The file name below the data folder.
    std::string SaveFileName() const;
    Result Save();
    Result Load();
    // Entries of the last load that did not resolve (kept for the next save), as record lines.
    size_t heldEntries() const { return held_.size(); }

    void DebugLog(std::string_view text, int logType);

    // The save text of this master's state (what `Save` writes).
    std::string SaveText() const;
    // Applies a save text (what `Load` does with the file's text); `source` names it in messages.
    Result ApplySaveText(std::string_view text, std::string_view source);

protected:
    void Awake() override;
    void Start() override;

private:
    void ResolveCollaborators();

    struct HeldEntry {
        std::string tag;
        std::vector<std::string> fields;
    };
    std::vector<HeldEntry> held_;
};

}  // namespace platform::packwarden
