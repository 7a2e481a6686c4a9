// `Inventory` ("Packwarden.Inventory"): one inventory of an inventory master (`Packwarden`): a
// named list of slots, each holding an item id and an amount. The slot list is empty until the
// master sets the inventory up (when the master starts); only then does the inventory count as
// ready. Item ids that no registered item matches are kept as they are (an item from an older
// version of the game is not lost), they just cannot be added to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"

namespace platform::packwarden {

class Inventory : public Behaviour {
    PLATFORM_OBJECT(Inventory, Behaviour)
public:
    static constexpr int kMaxSlots = 1024;

    struct Slot {
        PLATFORM_RECORD(Slot)
        std::string item;  // empty: a free slot
        int amount = 0;
        bool IsEmpty() const { return item.empty() || amount <= 0; }
    };

    std::string inventoryName = "Main";
    int slotCount = 20;
    std::vector<Slot> slots;  // runtime: made by `SetUp`

    // Makes `slotCount` empty slots (at most `kMaxSlots`, with a warning); keeps existing ones.
    void SetUp();
    bool IsSetUp() const { return !slots.empty(); }
    const std::vector<Slot>& GetSlots() const { return slots; }

    // Adds to stacks of the item first (up to `maxStack` each), then to free slots. All or
    // nothing: false (nothing changed) when it does not fit or the amount is not positive.
    bool AddItem(std::string_view item, int amount, int maxStack);
    // Takes from the last stacks first; false (nothing changed) when there is not enough.
    bool RemoveItem(std::string_view item, int amount);
    int CountOf(std::string_view item) const;
};

}  // namespace platform::packwarden
