// The inventory master: readiness, its own save file (atomic, failures as messages, unresolved
// entries kept), the wallet's limits and events, the shop display's price and sale, a picked
// inventory item, and the debug log.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "Platform/Brakken/Pickable.h"
#include "Platform/Dialogue/RecordText.h"
#include "Platform/Files/Files.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/Packwarden/Tallyboard.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::packwarden;

namespace {

// Sets up an inventory master with a wallet and two inventories and drives it through saving,
// loading, buying and picking up. Slots exist only after the master's first frame, so tests that
// add items or save run a frame first. Additions change the inventories and the wallet in memory;
// SaveText turns that state into text, Save writes it to a file named after saveName, and Load or
// ApplySaveText puts it back. Entries that cannot be placed are kept by the master and written
// again by the next save. Shops and picked items reach the same inventories.
class PackwardenTest : public testing_support::TestWorld {
protected:
    // A master with a wallet, a main inventory of 4 slots and a bag (a child) of 2.
    Packwarden* MakeMaster(const std::string& saveName = "Player") {
        SceneObject* obj = Spawn<Wallet, Inventory>("Packwarden");
        // Each entry is a name, a starting amount and a limit. One name is the beginning of the
        // other, so a lookup that matched only a prefix would mix the two up.
        obj->GetComponent<Wallet>()->currencies = {{"Gold Coins", 10, 100}, {"Gold", 0, 50}};
        obj->GetComponent<Inventory>()->slotCount = 4;
        auto* bag = SpawnChild<Inventory>(obj, "Bag")->GetComponent<Inventory>();
        bag->inventoryName = "Bag";
        bag->slotCount = 2;
        auto* m = obj->AddComponent<Packwarden>();  // wakes now and finds both inventories
        m->saveName = saveName;
        // The last number is the stack size: seven potions need two slots, 5 and 2, while each
        // sword takes a slot of its own.
        m->RegisteredItems = {{"Sword", "Iron sword", 1}, {"Potion", "Potion", 5}};
        return m;
    }
};

TEST_F(PackwardenTest, AMasterIsReadyOnceItsInventoriesAreSetUp) {
    Packwarden* m = MakeMaster();
    EXPECT_EQ(m->GetInventories().size(), 2u);
    EXPECT_EQ(m->GetWallet(), m->sceneObject()->GetComponent<Wallet>());
    EXPECT_FALSE(m->IsReady());  // slots are made when it starts
    Frames(1);
    EXPECT_TRUE(m->IsReady());
    EXPECT_EQ(m->FindInventory("Bag")->GetSlots().size(), 2u);

    // Readiness is worked out on each call, not remembered from the start: emptying the item list
    // takes it away again.
    m->RegisteredItems.clear();
    EXPECT_FALSE(m->IsReady());
    // Puts a registered item back, so that the missing bag is what makes the next check fail.
    m->RegisteredItems = {{"Sword", "", 1}};
    world().DestroyImmediate(m->FindInventory("Bag"));
    EXPECT_FALSE(m->IsReady());  // a listed inventory is gone
}

TEST_F(PackwardenTest, SaveAndLoadRoundTripInventoriesAndWallet) {
    Packwarden* m = MakeMaster();
    Frames(1);
    ASSERT_TRUE(m->AddItem("Main", "Potion", 7));  // a stack of 5 and one of 2
    ASSERT_TRUE(m->AddItem("Bag", "Sword", 1));
    // One of the bag's two slots is taken and swords do not stack, so only one of the two would
    // fit. The call refuses both rather than adding part.
    EXPECT_FALSE(m->AddItem("Bag", "Sword", 2));    // does not fit: nothing changes
    EXPECT_FALSE(m->AddItem("Main", "Shield", 1));  // not registered
    ASSERT_TRUE(m->GetWallet()->AddCurrency("Gold Coins", 25));
    ASSERT_TRUE(m->Save()) << m->Save().message;
    EXPECT_TRUE(Files::Exists("Packwarden/Player.inv"));
    // Kept for comparison after the load: equal text shows that slots and amounts came back as
    // they were, not merely the totals.
    const std::string saved = m->SaveText();

    // Leaves one potion of seven. Loading must replace this and not add to it, or the count below
    // would be 8.
    m->FindInventory("Main")->RemoveItem("Potion", 6);
    m->FindInventory("Bag")->slots[0] = {};
    m->GetWallet()->ResetCurrency("Gold Coins");
    Packwarden::Result r = m->Load();
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(m->FindInventory("Main")->CountOf("Potion"), 7);
    EXPECT_EQ(m->FindInventory("Bag")->CountOf("Sword"), 1);
    EXPECT_EQ(m->GetWallet()->GetCurrencyAmount("Gold Coins"), 35);
    EXPECT_EQ(m->SaveText(), saved);

    // No file yet for another master: loading changes nothing and is no failure.
    Packwarden* other = MakeMaster("Second");
    Frames(1);
    EXPECT_TRUE(other->Load());
    EXPECT_EQ(other->GetWallet()->GetCurrencyAmount("Gold Coins"), 10);
}

TEST_F(PackwardenTest, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    Packwarden* m = MakeMaster();
    Packwarden::Result early = m->Save();  // before it starts it has no slots to write
    EXPECT_FALSE(early);
    // The message names the file and says that it was left alone, and the next line confirms that
    // none was created.
    EXPECT_EQ(early.message, "not set up yet; 'Packwarden/Player.inv' is left as it was");
    EXPECT_FALSE(Files::Exists("Packwarden/Player.inv"));
    Frames(1);
    ASSERT_TRUE(m->Save());
    const auto old = Files::ReadText("Packwarden/Player.inv");
    // Makes the state in memory differ from the file, so the failed save has something new to
    // write and the later load something to undo.
    ASSERT_TRUE(m->AddItem("Main", "Potion", 3));

    Packwarden::Result r;
    {
        // The process may not grow a file beyond 8 bytes: the write fails half way.
        struct rlimit before {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit small = before;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the limit
        // again afterwards.
        small.rlim_cur = 8;
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error instead, so this has to come before the limit is lowered.
        auto previous = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is only stored here and checked after the block: the limit holds for the
        // whole process, and test output sent to a file would be cut as well.
        r = m->Save();
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, previous);
    }
    EXPECT_FALSE(r);
    // rfind from position 0 finds the text only at the very start, so this is a prefix test; the
    // system's reason after it is left open.
    EXPECT_EQ(r.message.rfind("could not write 'Packwarden/Player.inv': ", 0), 0u) << r.message;
    EXPECT_EQ(Files::ReadText("Packwarden/Player.inv"), old);
    EXPECT_EQ(m->Load().ok, true);
    EXPECT_EQ(m->FindInventory("Main")->CountOf("Potion"), 0);  // the old file's state
}

TEST_F(PackwardenTest, ADamagedFileIsRefusedWholeAndUnresolvedEntriesAreKept) {
    Packwarden* m = MakeMaster();
    Frames(1);
    ASSERT_TRUE(m->AddItem("Main", "Potion", 2));
    const std::string good = m->SaveText();

    // Three kinds of damage: a file cut short by three bytes, text that is no record at all, and
    // an empty file. After each the state must be unchanged, with nothing half applied.
    for (const std::string& damaged :
         {good.substr(0, good.size() - 3), std::string("garbage\n"), std::string()}) {
        Packwarden::Result r = m->ApplySaveText(damaged, "Packwarden/Player.inv");
        EXPECT_FALSE(r);
        EXPECT_NE(r.message.find("'Packwarden/Player.inv' is damaged"), std::string::npos) << r.message;
        EXPECT_EQ(m->SaveText(), good);
    }

    // A file from a richer game: an item no longer registered, an inventory and a currency this
    // master lacks, a slot beyond the bag's size.
    RecordText t(Packwarden::kMagic, Packwarden::kVersion);
    // The fields are inventory, slot index, item and count.
    t.Add("slot", {"Main", "0", "Ancient Relic", "1"});
    t.Add("slot", {"Main", "1", "Potion", "4"});
    t.Add("slot", {"Chest", "0", "Sword", "1"});
    t.Add("slot", {"Bag", "9", "Potion", "1"});
    t.Add("currency", {"Gold Coins", "55"});
    t.Add("currency", {"Gems", "3"});
    Packwarden::Result r = m->ApplySaveText(t.Finish(), "Packwarden/Player.inv");
    // The result is false although the readable entries were applied: here it reports entries
    // without a place, whereas a damaged file changes nothing.
    EXPECT_FALSE(r);
    for (const char* named :
         {"item 'Ancient Relic'", "inventory 'Chest'", "slot 9 of inventory 'Bag'", "currency 'Gems'"})
        EXPECT_NE(r.message.find(named), std::string::npos) << r.message;
    EXPECT_EQ(m->FindInventory("Main")->slots[0].item, "Ancient Relic");
    EXPECT_EQ(m->FindInventory("Main")->CountOf("Potion"), 4);
    EXPECT_EQ(m->GetWallet()->GetCurrencyAmount("Gold Coins"), 55);
    // Four entries are named in the message but three are held: the chest's sword, the potion in
    // slot 9 and the gems. The relic is not among them, since it already sits in its slot in the
    // main inventory.
    EXPECT_EQ(m->heldEntries(), 3u);

    // The next save writes everything back, so a later version can still resolve it.
    ASSERT_TRUE(m->Save());
    // Uses the same save name and so reads the file just written, but it has a bigger bag and a
    // purse for gems.
    Packwarden* reader = MakeMaster();
    // Set before the frame runs, because the slots are made at the start from this count.
    reader->FindInventory("Bag")->slotCount = 10;
    reader->sceneObject()->GetComponent<Wallet>()->currencies.push_back({"Gems", 0, 10});
    Frames(1);
    Packwarden::Result again = reader->Load();
    // The chest is still unknown and is named again, while the gems now have a place and drop out
    // of the message.
    EXPECT_NE(again.message.find("inventory 'Chest'"), std::string::npos);
    EXPECT_EQ(again.message.find("currency 'Gems'"), std::string::npos);
    EXPECT_EQ(reader->GetWallet()->GetCurrencyAmount("Gems"), 3);
    EXPECT_EQ(reader->FindInventory("Bag")->slots[9].item, "Potion");
}

TEST_F(PackwardenTest, TheWalletRefusesAddsBeyondItsLimitsAndAnnouncesResets) {
    Packwarden* m = MakeMaster();
    Wallet* w = m->GetWallet();
    int changed = 0;
    w->OnCurrencyChanged.Add([&changed] { ++changed; });

    struct Case {
        const char* currency;
        int add;
        bool accepted;
        int after;
    };
    // The cases run in order on one wallet, so each builds on the one before: 10 + 90 reaches the
    // limit of 100, one more is refused, -100 empties it, and -1 would go below zero. Refused
    // amounts leave the balance as it was, and an unknown currency reads as 0.
    const std::vector<Case> cases = {
        {"Gold Coins", 90, true, 100}, {"Gold Coins", 1, false, 100}, {"Gold Coins", -100, true, 0},
        {"Gold Coins", -1, false, 0},  {"Gold", 51, false, 0},        {"Gold", 2147483647, false, 0},
        {"Silver", 5, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w->AddCurrency(c.currency, c.add), c.accepted) << c.currency << " " << c.add;
        EXPECT_EQ(w->GetCurrencyAmount(c.currency), c.after) << c.currency << " " << c.add;
    }
    EXPECT_EQ(changed, 0);  // adds leave the announcement to the caller
    EXPECT_TRUE(w->CurrencyExists("Gold"));
    EXPECT_FALSE(w->CurrencyExists("Silver"));

    w->AddCurrency("Gold", 7);
    // Unlike an add, a reset announces the change itself, so the counter goes from 0 to 1.
    w->ResetCurrency("Gold");
    EXPECT_EQ(w->GetCurrencyAmount("Gold"), 0);
    EXPECT_EQ(changed, 1);
    // A currency the wallet lacks gives a warning and no announcement, since nothing changed.
    w->ResetCurrency("Silver");
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(
        log().Contains(LogLevel::Warning, "[Packwarden] Currency 'Silver' does not exist in the wallet."));
}

TEST_F(PackwardenTest, TheShopDisplayPricesAndTheDebugLogFollowsItsSwitch) {
    auto* shop = Spawn<Tallyboard>("Shop")->GetComponent<Tallyboard>();
    shop->buyPrices = {{"Gold", 30}, {"Gold Coins", 3}};
    EXPECT_EQ(shop->GetBuyPrice("Gold"), 30);
    EXPECT_EQ(shop->GetBuyPrice("Gold Coins"), 3);
    // A currency without a price reads as 0, which Buy treats as not for sale and not as free.
    EXPECT_EQ(shop->GetBuyPrice("Gems"), 0);

    Packwarden* m = MakeMaster();
    // The second argument is the level: 2 is logged as a warning and 3 as information. With debug
    // off the message is dropped.
    m->DebugLog("quiet", 2);
    EXPECT_FALSE(log().Contains("quiet"));
    m->debug = true;
    m->DebugLog("Currency: Gold Coins does not exist in the player wallet.", 2);
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "[Packwarden] Currency: Gold Coins does not exist in the player wallet."));
    m->DebugLog("note", 3);
    EXPECT_TRUE(log().Contains(LogLevel::Info, "[Packwarden] note"));
}

TEST_F(PackwardenTest, TheShopSellsOnlyWhatThePurseAndTheInventoryAllow) {
    Packwarden* m = MakeMaster();
    Frames(1);  // the master sets its inventories up
    auto* shop = SpawnChild<Tallyboard>(m->sceneObject(), "Shop")->GetComponent<Tallyboard>();
    shop->item = "Sword";
    shop->buyPrices = {{"Gold Coins", 4}};
    Wallet* wallet = m->GetWallet();
    int changes = 0;
    wallet->OnCurrencyChanged.Add([&] { ++changes; });
    Inventory* main = m->FindInventory("Main");

    EXPECT_TRUE(shop->Buy("Gold Coins"));
    EXPECT_EQ(wallet->GetCurrencyAmount("Gold Coins"), 6);
    EXPECT_EQ(main->CountOf("Sword"), 1);
    // Adding to a wallet announces nothing by itself, so the single event comes from the purchase:
    // one for the whole sale.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(log().Contains("[Packwarden] Bought Sword for 4 Gold Coins."));

    // Refused, each changing nothing: no price in that currency (not free), too little, no room.
    const struct {
        const char* currency;
        int coins;
        int freeSlots;
        const char* why;
    } refused[] = {
        {"Gold", 10, 3, "it has no price in Gold."},
        {"Gold Coins", 3, 3, "not enough Gold Coins."},
        {"Gold Coins", 10, 0, "it does not fit in the inventory."},
    };
    for (const auto& r : refused) {
        // Balances and slots are set directly, so each case starts from its own state whatever the
        // one before left. The Gold is there so that the first refusal is about the missing price
        // and not an empty purse.
        wallet->Find("Gold Coins")->amount = r.coins;
        wallet->Find("Gold")->amount = 10;
        for (auto& slot : main->slots) slot = {};
        // Swords do not stack, so each fills one of the four slots: 3 free slots means one sword,
        // 0 means four and no room.
        for (int i = 0; i < 4 - r.freeSlots; ++i) main->slots[static_cast<size_t>(i)] = {"Sword", 1};
        const int before = changes;
        EXPECT_FALSE(shop->Buy(r.currency)) << r.why;
        // The balance matters most in the last case: the coins are enough there, and a sale that
        // fails for lack of room must not keep them.
        EXPECT_EQ(wallet->GetCurrencyAmount("Gold Coins"), r.coins) << r.why;
        EXPECT_EQ(wallet->GetCurrencyAmount("Gold"), 10) << r.why;
        EXPECT_EQ(main->CountOf("Sword"), 4 - r.freeSlots) << r.why;
        EXPECT_EQ(changes, before) << r.why;
        EXPECT_TRUE(log().Contains(std::string("[Packwarden] Cannot buy Sword: ") + r.why)) << r.why;
    }
}

TEST_F(PackwardenTest, APickedInventoryItemGoesInOrStaysInTheWorld) {
    Packwarden* m = MakeMaster();
    Frames(1);
    auto* potion = Spawn<brakken::Pickable>("Potion")->GetComponent<brakken::Pickable>();
    potion->itemName = "Potion";
    potion->amount = 3;
    int picked = 0;
    potion->onPicked.AddListener([&](const Ref<SceneObject>&) { ++picked; });
    EXPECT_TRUE(potion->Pick(nullptr));
    EXPECT_EQ(m->FindInventory("Main")->CountOf("Potion"), 3);
    EXPECT_EQ(picked, 1);
    // The picked object is switched off, not destroyed, so it can still be looked at here.
    EXPECT_FALSE(potion->sceneObject()->activeSelf());

    // An item the master does not know, or a full bag, leaves the item where it lies, unpicked.
    auto* gem = Spawn<brakken::Pickable>("Gem")->GetComponent<brakken::Pickable>();
    gem->itemName = "Gem";
    EXPECT_FALSE(gem->Pick(nullptr));
    auto* more = Spawn<brakken::Pickable>("More")->GetComponent<brakken::Pickable>();
    more->itemName = "Potion";
    more->inventoryName = "Bag";
    // One more than the bag can hold even when empty, since two slots of five potions make 10. A
    // partial pick would leave some in the bag, but the whole amount is refused.
    more->amount = 11;
    more->inventoryMaster = m;
    EXPECT_FALSE(more->Pick(nullptr));
    for (auto* p : {gem, more}) {
        EXPECT_FALSE(p->IsPicked());
        EXPECT_TRUE(p->sceneObject()->activeSelf());
    }
    // One message for each of the two refused items.
    EXPECT_EQ(log().Count("could not be added to the inventory"), 2);
    EXPECT_EQ(picked, 1);
}

}  // namespace
