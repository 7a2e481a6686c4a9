/*
 * Ties inventories, wallet and registered items together and moves their state to and from a save
 * text. Awake finds the parts, Start gives the inventories their slots, and only after that does
 * Save write. Load hands the file's text to ApplySaveText, which checks all records before it
 * changes anything. Entries with no place here wait in held_, which SaveText writes out again, so
 * a load followed by a save does not lose them.
 */
#include "Platform/Packwarden/Packwarden.h"

#include <charconv>

#include "Platform/Core/Log.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Dialogue/RecordText.h"
#include "Platform/Files/Files.h"

namespace platform::packwarden {

namespace {
// Accepts only text that is a number from end to end: "12" passes, while "", "12x" and values
// beyond int fail. For "12x" out is already 12, so the answer must be checked before out is used.
bool ReadInt(const std::string& text, int& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

// The pointer leads into RegisteredItems and is valid only until that list changes. With duplicate
// names the first wins.
const Packwarden::Item* Packwarden::FindItem(std::string_view name) const {
    for (const Item& i : RegisteredItems)
        if (i.name == name) return &i;
    return nullptr;
}

std::vector<Inventory*> Packwarden::GetInventories() const {
    std::vector<Inventory*> out;
    for (const auto& r : inventories)
        if (Inventory* i = r.get()) out.push_back(i);
    return out;
}

Inventory* Packwarden::FindInventory(std::string_view inventoryName) const {
    for (Inventory* i : GetInventories())
        if (i->inventoryName == inventoryName) return i;
    return nullptr;
}

// Stricter than GetInventories, which skips dead references: here a single dead one makes the
// master not ready.
bool Packwarden::IsReady() const {
    if (RegisteredItems.empty() || inventories.empty()) return false;
    for (const auto& r : inventories)
        if (!r || !r->IsSetUp()) return false;
    return true;
}

// The stack limit comes from the registered item, so an unregistered id has none and is refused,
// even if a slot already holds it.
bool Packwarden::AddItem(std::string_view inventoryName, std::string_view item, int amount) {
    const Item* def = FindItem(item);
    Inventory* inv = FindInventory(inventoryName);
    if (!def || !inv) return false;
    return inv->AddItem(item, amount, def->maxStack);
}

void Packwarden::Awake() {
    ResolveCollaborators();
}

// Fills only what was left unset, so references assigned beforehand win. It runs in Awake so that
// Start finds the inventories.
void Packwarden::ResolveCollaborators() {
    if (!wallet && sceneObject()) wallet = sceneObject()->GetComponent<Wallet>();
    if (inventories.empty() && sceneObject())
        for (Inventory* i : sceneObject()->GetComponentsInChildren<Inventory>(true))
            inventories.emplace_back(i);
}

void Packwarden::Start() {
    for (Inventory* i : GetInventories()) i->SetUp();
}

std::string Packwarden::SaveFileName() const {
    return "Packwarden/" + saveName + ".inv";
}

// Writes filled slots with their index, so gaps survive: items in slots 0 and 5 return to 0 and 5.
// Held entries are added last, unchanged.
std::string Packwarden::SaveText() const {
    RecordText out(kMagic, kVersion);
    for (Inventory* inv : GetInventories()) {
        for (size_t i = 0; i < inv->slots.size(); ++i) {
            const Inventory::Slot& s = inv->slots[i];
            if (s.IsEmpty()) continue;
            out.Add("slot", {inv->inventoryName, std::to_string(i), s.item, std::to_string(s.amount)});
        }
    }
    if (const Wallet* w = GetWallet())
        for (const auto& c : w->currencies) out.Add("currency", {c.name, std::to_string(c.amount)});
    for (const HeldEntry& h : held_) out.Add(h.tag, h.fields);
    return out.Finish();
}

Packwarden::Result Packwarden::Save() {
    std::string file = SaveFileName();
    if (!Files::IsValidName(file)) return {false, "cannot save to '" + file + "': invalid file name"};
    // Before its first frame a master holds no slots yet; writing then would replace the player's
    // file with empty inventories.
    for (Inventory* inv : GetInventories())
        if (!inv->IsSetUp() && inv->slotCount > 0)
            return {false, "not set up yet; '" + file + "' is left as it was"};
    if (Status written = Files::WriteText(file, SaveText()); !written)
        return {false, "could not write '" + file + "': " + written.error().message};
    return {};
}

Packwarden::Result Packwarden::Load() {
    std::string file = SaveFileName();
    if (!Files::IsValidName(file)) return {false, "cannot load '" + file + "': invalid file name"};
    // A missing file answers with a default Result, which counts as success.
    if (!Files::Exists(file)) return {};
    auto text = Files::ReadText(file);
    if (!text) return {false, "could not read '" + file + "'"};
    return ApplySaveText(*text, file);
}

Packwarden::Result Packwarden::ApplySaveText(std::string_view text, std::string_view source) {
    const std::string where(source);
    auto parsed = RecordText::Parse(text, kMagic, kVersion);
    if (!parsed.document) return {false, "'" + where + "' is damaged: " + parsed.error};
    // Every record is checked before anything changes.
    for (const auto& rec : parsed.document->records) {
        int a = 0, b = 0;
        // A slot record holds inventory, index, item and amount, as in Main, 3, potion, 5; a
        // currency record holds name and amount. An unknown tag refuses the whole text. The apply
        // loop below relies on this check when it indexes the fields and ignores ReadInt's answer.
        bool ok = (rec.tag == "slot" && rec.fields.size() == 4 && ReadInt(rec.fields[1], a) && a >= 0 &&
                   !rec.fields[2].empty() && ReadInt(rec.fields[3], b) && b > 0) ||
                  (rec.tag == "currency" && rec.fields.size() == 2 && ReadInt(rec.fields[1], a) && a >= 0);
        if (!ok)
            return {false, "'" + where + "' is damaged: line " + std::to_string(rec.line) + ": bad '" +
                               rec.tag + "' record"};
    }

    std::vector<Inventory*> invs = GetInventories();
    for (Inventory* inv : invs) {
        // Load may come before Start, so the slots are made here before they are cleared. Wallet
        // amounts are not cleared: a currency the text does not mention keeps its amount.
        inv->SetUp();
        for (auto& s : inv->slots) s = Inventory::Slot{};
    }
    held_.clear();
    std::string unresolved;
    auto note = [&unresolved](const std::string& what) {
        if (!unresolved.empty()) unresolved += ", ";
        unresolved += what;
    };
    for (const auto& rec : parsed.document->records) {
        int a = 0;
        ReadInt(rec.fields[1], a);
        if (rec.tag == "slot") {
            Inventory* inv = FindInventory(rec.fields[0]);
            // Valid indexes run from 0 to size - 1, so index 20 in an inventory of 20 slots is
            // held, not applied.
            if (!inv || a >= static_cast<int>(inv->slots.size())) {
                held_.push_back({rec.tag, rec.fields});
                note(inv ? "slot " + rec.fields[1] + " of inventory '" + rec.fields[0] + "' (too few slots)"
                         : "inventory '" + rec.fields[0] + "' (not in this Packwarden)");
                continue;
            }
            int amount = 0;
            ReadInt(rec.fields[3], amount);
            inv->slots[static_cast<size_t>(a)] = Inventory::Slot{rec.fields[2], amount};
            // An unregistered item still takes its slot, so the next save writes it from there; it
            // is named in the message but not added to held_.
            if (!FindItem(rec.fields[2])) note("item '" + rec.fields[2] + "' (not registered)");
        } else {
            Wallet::Currency* c = GetWallet() ? GetWallet()->Find(rec.fields[0]) : nullptr;
            if (!c) {
                held_.push_back({rec.tag, rec.fields});
                note("currency '" + rec.fields[0] + "' (not in the wallet)");
                continue;
            }
            c->amount = a;
        }
    }
    // This failure differs from the ones above: everything that resolved has been applied, so
    // callers must not read it as "nothing changed".
    if (!unresolved.empty())
        return {false, "'" + where + "' holds entries that do not resolve (kept): " + unresolved};
    return {};
}

void Packwarden::DebugLog(std::string_view text, int logType) {
    if (!debug) return;
    std::string line = "[Packwarden] " + std::string(text);
    switch (logType) {
        case 2:
            Log::WarningAt(this, "{0}", line);
            break;
        case 3:
            Log::InfoAt(this, "{0}", line);
            break;
        // Takes 0, 1 and 4, and also any number outside the known log types.
        default:
            Log::ErrorAt(this, "{0}", line);
            break;
    }
}

void Packwarden::Item::Reflect(TypeBuilder<Item>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("name", &Item::name)
        .Field("displayName", &Item::displayName)
        .Field("maxStack", &Item::maxStack);
}

void Packwarden::Reflect(TypeBuilder<Packwarden>& b) {
    b.Field("saveName", &Packwarden::saveName)
        .Field("RegisteredItems", &Packwarden::RegisteredItems)
        .Field("inventories", &Packwarden::inventories)
        .Field("wallet", &Packwarden::wallet)
        .Field("debug", &Packwarden::debug)
        .Property("IsReady", &Packwarden::IsReady);
}

using Item = Packwarden::Item;
PLATFORM_REGISTER_TYPE(Item, "Packwarden.Packwarden.Item")
PLATFORM_REGISTER_TYPE(Packwarden, "Packwarden.Packwarden")

}  // namespace platform::packwarden
