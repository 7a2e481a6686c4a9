/*
 * Feeds arbitrary bytes to a small inventory as its save text and traps if saving, loading and
 * saving again changes the text. The setup is rebuilt on each call.
 */
#include "fuzz/Checks/InventoryChecks.h"

#include <string_view>

#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Packwarden/Packwarden.h"

namespace platform::packwarden {

int FuzzPackwardenSaveText(const uint8_t* data, size_t size) {
    World world;
    SceneObject* obj = world.CreateObject("Packwarden");
    obj->AddComponent<Wallet>()->currencies = {{"Gold", 5, 1000}};
    obj->AddComponent<Inventory>()->slotCount = 4;
    auto* master = obj->AddComponent<Packwarden>();
    master->RegisteredItems = {{"Sword", "Sword", 1}};
    // The currency, slot count and item are set before this frame, so the components already have
    // them when it runs.
    world.Frame();
    std::string_view text =
        size ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
    master->ApplySaveText(text, "fuzz");
    // Whatever was applied must save and load back to the same text.
    std::string saved = master->SaveText();
    master->ApplySaveText(saved, "fuzz");
    // Acceptance is not looked at, so the state left by a refused text must round-trip too.
    if (master->SaveText() != saved) __builtin_trap();
    return 0;
}

}  // namespace platform::packwarden
