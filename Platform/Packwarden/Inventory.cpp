/*
 * Keeps item stacks in a fixed row of slots. Adding and removing both measure first and change
 * slots only once the whole amount is known to work, so a refused call leaves the slots untouched.
 * A slot's position matters, since the master saves it by index.
 */
#include "Platform/Packwarden/Inventory.h"

#include <algorithm>

#include "Platform/Core/Log.h"

namespace platform::packwarden {

void Inventory::SetUp() {
    int wanted = slotCount;
    if (wanted > kMaxSlots) {
        Log::WarningAt(this, "[Packwarden] Inventory '{0}' asks for {1} slots; it gets {2}.", inventoryName,
                       slotCount, kMaxSlots);
        wanted = kMaxSlots;
    }
    // Only ever grows the list, so a repeated call keeps the contents. A slotCount of 0 or less
    // adds no slots.
    if (wanted > 0 && static_cast<int>(slots.size()) < wanted) slots.resize(static_cast<size_t>(wanted));
}

bool Inventory::AddItem(std::string_view item, int amount, int maxStack) {
    if (item.empty() || amount <= 0 || maxStack <= 0) return false;
    // First test that it fits, then place it: all or nothing.
    long long room = 0;
    for (const Slot& s : slots) {
        if (s.IsEmpty())
            room += maxStack;
        else if (s.item == item && s.amount < maxStack)
            room += maxStack - s.amount;
        if (room >= amount) break;
    }
    if (room < amount) return false;
    int left = amount;
    // Tops up existing stacks before opening new ones. With maxStack 99, a stack of 90 and a free
    // slot, adding 20 puts 9 on the stack and 11 in the free slot.
    for (Slot& s : slots) {
        if (left == 0) break;
        if (!s.IsEmpty() && s.item == item && s.amount < maxStack) {
            int put = std::min(left, maxStack - s.amount);
            s.amount += put;
            left -= put;
        }
    }
    for (Slot& s : slots) {
        if (left == 0) break;
        if (s.IsEmpty()) {
            int put = std::min(left, maxStack);
            s.item = std::string(item);
            s.amount = put;
            left -= put;
        }
    }
    return true;
}

bool Inventory::RemoveItem(std::string_view item, int amount) {
    if (amount <= 0 || CountOf(item) < amount) return false;
    int left = amount;
    // Walks backwards: taking 4 from stacks of 5 and 3 empties the last and leaves 4 in the first.
    for (auto it = slots.rbegin(); it != slots.rend() && left > 0; ++it) {
        if (it->IsEmpty() || it->item != item) continue;
        int take = std::min(left, it->amount);
        it->amount -= take;
        left -= take;
        // Clearing the id marks the slot as free.
        if (it->amount == 0) it->item.clear();
    }
    return true;
}

// Sums in 64 bits and caps at the largest int, so many big stacks cannot wrap to a negative count.
int Inventory::CountOf(std::string_view item) const {
    long long n = 0;
    for (const Slot& s : slots)
        if (!s.IsEmpty() && s.item == item) n += s.amount;
    return n > 2147483647LL ? 2147483647 : static_cast<int>(n);
}

void Inventory::Slot::Reflect(TypeBuilder<Slot>& b) {
    b.Flags(kTypeValueType | kTypeSerializable).Field("item", &Slot::item).Field("amount", &Slot::amount);
}

void Inventory::Reflect(TypeBuilder<Inventory>& b) {
    b.Field("inventoryName", &Inventory::inventoryName)
        .Field("slotCount", &Inventory::slotCount)
        .Field("slots", &Inventory::slots)
        .Method("SetUp", &Inventory::SetUp);
}

using Slot = Inventory::Slot;
PLATFORM_REGISTER_TYPE(Slot, "Packwarden.Inventory.Slot")
PLATFORM_REGISTER_TYPE(Inventory, "Packwarden.Inventory")

}  // namespace platform::packwarden
