// The shop's affordability guard across wallet changes, and the weapon-state Lua variables
// through equip, holster, a reset of the variables and equip again.
#include <gtest/gtest.h>

#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/Packwarden/Tallyboard.h"
#include "Platform/Packwarden/Wallet.h"
#include "Platform/UI/Button.h"
#include "Scripts/Gameplay/PurchaseCurrencyGuard.h"
#include "Scripts/Gameplay/WeaponEquippedToDialogueSystem.h"
#include "Scripts/Gameplay/WeaponHolsterToDialogue.h"
#include "Support/TestWorld.h"

using namespace platform;
using platform::dialogue::DialogueManager;
using platform::dialogue::LuaValue;
using platform::packwarden::Wallet;

namespace {

// The guard's object comes first, so it is enabled before the inventory master wakes.
const char* kShop = R"({"objects": [
  {"name": "Shop", "children": [
     {"name": "Buy", "components": [{"type": "Button"}, {"type": "PurchaseCurrencyGuard", "fields": {
         "purchaseButton": {"ref": "Shop/Buy", "component": "Button"},
         "tallyboard": {"ref": "Shop/Display", "component": "Packwarden.Tallyboard"},
         "enableWhenAffordable": [{"ref": "Shop/CanBuy"}, null, {"ref": "Shop/Both"}],
         "disableWhenAffordable": [{"ref": "Shop/TooPoor"}, {"ref": "Shop/Both"}]}}]},
     {"name": "Display", "components": [{"type": "Packwarden.Tallyboard", "fields": {
         "item": "Potion", "buyPrices": [{"currency": "Gold Coins", "amount": 3}, {"currency": "Gold", "amount": 12}]}}]},
     {"name": "CanBuy"}, {"name": "TooPoor"}, {"name": "Both"}]},
  {"name": "Inventory", "components": [
     {"type": "Packwarden.Wallet", "fields": {"currencies": [{"name": "Gold", "amount": 5}, {"name": "Gold Coins"}]}},
     {"type": "Packwarden.Packwarden"}]}]})";

// The tests here work on one scene, built from kShop by Boot. Until Boot has run, wallet is null,
// so Boot has to come before the first Give.
class ShopGuardTest : public testing_support::TestWorld {
protected:
    // Loads the scene and returns the guard on the Buy button, leaving the wallet in the fixture
    // for Give. The load is checked with EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    PurchaseCurrencyGuard* Boot() {
        SceneJson("Shop", kShop);
        EXPECT_TRUE(testing_support::LoadFirstScene("Shop"));
        wallet = world().FindByPath("Inventory")->GetComponent<Wallet>();
        return world().FindByPath("Shop/Buy")->GetComponent<PurchaseCurrencyGuard>();
    }
    bool Clickable() { return world().FindByPath("Shop/Buy")->GetComponent<Button>()->interactable; }
    bool On(const char* path) { return world().FindByPath(path)->activeSelf(); }
    // The amount goes in first and the change is announced after it, so a listener that reads the
    // wallet sees the new total. An amount of 0 is a bare announcement.
    void Give(int amount) {
        wallet->AddCurrency("Gold", amount);
        wallet->RaiseCurrencyChanged();
    }
    Wallet* wallet = nullptr;
};

TEST_F(ShopGuardTest, ButtonAndObjectsFollowTheWalletAndTheShopsPrice) {
    // The display lists 3 Gold Coins ahead of 12 Gold, so reading 12 shows that the price is
    // matched by currency name, neither by position nor by a partial name.
    PurchaseCurrencyGuard* guard = Boot();
    // At once: the display's price in the guard's currency, against 5 gold.
    EXPECT_EQ(guard->itemPrice, 12);
    EXPECT_EQ(guard->currentGold, 5);
    EXPECT_FALSE(Clickable());
    EXPECT_FALSE(On("Shop/CanBuy"));
    EXPECT_TRUE(On("Shop/TooPoor"));
    // This object is in both lists. Too poor, the first list turns it off and the second on again;
    // once the price can be paid the order is the same and it ends up off. The null between the
    // entries of the first list must not stop the guard.
    EXPECT_TRUE(On("Shop/Both"));  // the second list decides
    Give(7);                       // exactly the price
    EXPECT_TRUE(Clickable());
    EXPECT_TRUE(On("Shop/CanBuy"));
    EXPECT_FALSE(On("Shop/TooPoor"));
    EXPECT_FALSE(On("Shop/Both"));
    // 12 gold becomes 11, one short of the price, so the button has to close again and not just
    // open once.
    Give(-1);
    EXPECT_FALSE(Clickable());
    // A change of the display's price counts from the re-read 0.1 s after enabling.
    world().FindByPath("Shop/Display")->GetComponent<packwarden::Tallyboard>()->buyPrices[1].amount = 0;
    // The guard still holds the old price here: 11 gold against 12 keeps the button closed
    // although the display already says 0.
    guard->OnPurchased();
    EXPECT_FALSE(Clickable());
    Seconds(0.12);
    EXPECT_EQ(guard->itemPrice, 0);
    EXPECT_TRUE(Clickable());  // a price of 0 is always affordable

    // Disabled, it stops listening: the button keeps its state through wallet changes.
    guard->SetEnabled(false);
    // With 11 gold, a guard that still listened would close the button at the next announcement,
    // so a button that stays open proves the listener is gone.
    guard->itemPrice = 100;
    Give(0);
    wallet->RaiseCurrencyChanged();
    EXPECT_TRUE(Clickable());
    // Enabled again: checked at once and listening again.
    guard->currencyName = "Gold Coins";
    guard->SetEnabled(true);
    // Enabling reads the display again, which replaces the 100 set by hand with the price in the
    // newly chosen currency.
    EXPECT_EQ(guard->itemPrice, 3);
    // The wallet holds no Gold Coins yet, and its 11 Gold does not count towards a price of 3 Gold
    // Coins.
    EXPECT_FALSE(Clickable());
    wallet->AddCurrency("Gold Coins", 3);
    wallet->RaiseCurrencyChanged();
    EXPECT_TRUE(Clickable());
}

TEST_F(ShopGuardTest, WithoutAWalletNothingChanges) {
    PurchaseCurrencyGuard* guard = Boot();
    EXPECT_FALSE(Clickable());
    world().DestroyImmediate(wallet);
    // A price of 0 would open the button for any wallet, so a button that stays closed shows that
    // Refresh leaves everything alone when there is no wallet.
    guard->itemPrice = 0;
    guard->Refresh();
    EXPECT_FALSE(Clickable());
    EXPECT_TRUE(On("Shop/TooPoor"));
}

class WeaponVariablesTest : public testing_support::TestWorld {
protected:
    // The listeners are added after the scene has loaded, so the counters start at 0 and see only
    // what the tests trigger.
    WeaponVariablesTest() {
        SceneJson("Hero", R"json({"objects": [{"name": "Player", "children": [
            {"name": "Links", "components": [
               {"type": "WeaponEquippedToDialogueSystem"},
               {"type": "WeaponHolsterToDialogue", "fields": {"weaponHolsterTransform": {"ref": "Player/Holster", "component": "Transform"}}}]},
            {"name": "Holster"},
            {"name": "IronSword"}, {"name": "old sword (2)"}, {"name": "Saber"}]}]})json");
        EXPECT_TRUE(testing_support::LoadFirstScene("Hero"));
        equip = world().FindByPath("Player/Links")->GetComponent<WeaponEquippedToDialogueSystem>();
        holster = world().FindByPath("Player/Links")->GetComponent<WeaponHolsterToDialogue>();
        equip->onWeaponEquipped.AddListener([this] { ++equipEvents; });
        holster->onWeaponHolstered.AddListener([this] { ++holsterEvents; });
    }
    Ref<SceneObject> Weapon(const char* name) { return world().FindByPath(std::string("Player/") + name); }
    // A variable that was never written also reads as false, so a false result means "not set to
    // true", not "written as false".
    static bool Var(const char* name) { return DialogueManager::GetVariable(name).BoolOr(false); }

    WeaponEquippedToDialogueSystem* equip = nullptr;
    WeaponHolsterToDialogue* holster = nullptr;
    int equipEvents = 0, holsterEvents = 0;
};

TEST_F(WeaponVariablesTest, EquipHolsterResetAndEquipAgain) {
    // The scene gives the component no weapon manager, which is logged as an error on loading. The
    // handlers are therefore called directly below.
    EXPECT_TRUE(log().Contains(LogLevel::Error,
                               "WeaponEquippedToDialogueSystem: Weapon Manager reference is missing."));
    // The name filter: any letter case; a saber is no sword.
    equip->OnWeaponEquipped(Weapon("Saber"));
    equip->OnWeaponEquipped(nullptr);
    EXPECT_EQ(equipEvents, 0);
    EXPECT_FALSE(Var("SwordEquipped"));
    equip->OnWeaponEquipped(Weapon("old sword (2)"));
    EXPECT_EQ(equipEvents, 1);
    EXPECT_TRUE(Var("SwordEquipped"));
    EXPECT_TRUE(log().Contains("Dialogue System variable 'SwordEquipped' = True"));
    equip->OnWeaponEquipped(Weapon("IronSword"));  // already true: no event, no write
    // Unequipping leaves the variable true and raises no equip event.
    equip->OnWeaponUnequipped(Weapon("IronSword"));
    EXPECT_EQ(equipEvents, 1);
    EXPECT_TRUE(Var("SwordEquipped"));

    // The holster: empty first, then with a weapon under the slot (inactive counts).
    holster->CheckIfHolstered();
    EXPECT_TRUE(log().Contains("Weapon holster empty."));
    EXPECT_FALSE(Var("WeaponHolstered"));
    SceneObject* sword = world().CreateObject("Sword", world().FindByPath("Player/Holster")->transform());
    sword->SetActive(false);
    holster->CheckIfHolstered();
    EXPECT_EQ(holsterEvents, 1);
    EXPECT_TRUE(Var("WeaponHolstered"));
    EXPECT_TRUE(holster->isHolstered);
    EXPECT_TRUE(log().Contains("CheckIfHolstered called. Current state: False"));
    EXPECT_TRUE(log().Contains("Weapon is in holster."));
    EXPECT_TRUE(log().Contains("Weapon Holstered = True"));
    // The weapon is still in the slot and the variable is already true, so a repeated check must
    // not raise the event again.
    holster->CheckIfHolstered();
    EXPECT_EQ(holsterEvents, 1);

    // A load or a new game sets the variables back: the next equip and holster write them again.
    log().Clear();
    DialogueManager::SetVariable("SwordEquipped", LuaValue(false));
    DialogueManager::SetVariable("WeaponHolstered", LuaValue(false));
    equip->OnWeaponEquipped(Weapon("IronSword"));
    // isHolstered was true after the earlier checks, and only the Lua variable has been set back.
    // A check that relied on its own field alone would miss this second event.
    holster->CheckIfHolstered();
    EXPECT_EQ(equipEvents, 2);
    EXPECT_EQ(holsterEvents, 2);
    EXPECT_TRUE(Var("SwordEquipped"));
    EXPECT_TRUE(Var("WeaponHolstered"));
    EXPECT_EQ(log().Count("Dialogue System variable 'SwordEquipped' = True"), 1);
    EXPECT_EQ(log().Count("Weapon Holstered = True"), 1);

    // An empty filter lets every weapon pass.
    DialogueManager::SetVariable("SwordEquipped", LuaValue(false));
    equip->swordNameContains = "";
    equip->OnWeaponEquipped(Weapon("Saber"));
    EXPECT_EQ(equipEvents, 3);
    EXPECT_TRUE(Var("SwordEquipped"));
}

TEST_F(WeaponVariablesTest, InactiveObjectsAndAMissingSlotOnlyLog) {
    holster->HolsterWeapon(3);
    holster->OnWeaponHolstered();
    EXPECT_TRUE(log().Contains("HolsterWeapon called with index: 3"));
    EXPECT_TRUE(log().Contains("Weapon Holstered event received."));
    // With a knife in the slot, a check that got through would raise the event and set the
    // variable, which gives the zero and the false at the end their meaning.
    world().CreateObject("Knife", world().FindByPath("Player/Holster")->transform());
    holster->weaponHolsterTransform = nullptr;
    holster->CheckIfHolstered();
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "WeaponHolsterToDialogue: Weapon holster transform reference is missing."));
    holster->weaponHolsterTransform = world().FindByPath("Player/Holster")->transform();
    // Only the parent is switched off. The component's own object is inactive through the
    // hierarchy, and the slot is set again, so nothing else can stop the check.
    world().FindByPath("Player")->SetActive(false);
    log().Clear();
    holster->CheckIfHolstered();
    EXPECT_EQ(log().Count("SceneObject is not active in the hierarchy. Skipping CheckIfHolstered."), 1);
    // The skip message is the sole entry: the check returns before it logs its usual call line.
    EXPECT_EQ(log().entries().size(), 1u);
    EXPECT_EQ(holsterEvents, 0);
    EXPECT_FALSE(Var("WeaponHolstered"));
}

}  // namespace
