// The inventory save bridge and collected pickups: saves of every master, the delayed reload with
// its readiness wait and time-out, pickups that record, hide or destroy themselves, and inventory
// saves held back while a load runs.
#include <gtest/gtest.h>

#include "Platform/Brakken/Pickable.h"
#include "Platform/Core/World.h"
#include "Platform/Files/Files.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Scripts/SaveSystem/InventorySystem/InventorySaveBridge.h"
#include "Scripts/SaveSystem/InventorySystem/SaveablePickupCollected.h"
#include "Support/SaveFixture.h"

using namespace platform;
using platform::brakken::Pickable;
using platform::packwarden::Inventory;
using platform::packwarden::Packwarden;

namespace {

// The room with a bag (a master holding "Sword") and pickups "gem" (hidden when collected) and
// "gem2" / "gem3" (destroyed when collected; "gem3" shares the id "gem").
const char* const kExtra = R"(,
    {"name": "Bag", "components": [
        {"type": "Packwarden.Inventory", "fields": {"slotCount": 4}},
        {"type": "Packwarden.Packwarden", "fields": {"saveName": "Bag", "RegisteredItems": [{"name": "Sword"}]}}]},
    {"name": "Gem", "components": [
        {"type": "SaveID", "fields": {"id": "gem"}}, {"type": "Brakken.Pickable"}, {"type": "SaveablePickupCollected"}]},
    {"name": "Gem2", "components": [
        {"type": "SaveID", "fields": {"id": "gem2"}}, {"type": "Brakken.Pickable"},
        {"type": "SaveablePickupCollected", "fields": {"disableInsteadOfDestroy": false}}]},
    {"name": "Gem3", "components": [
        {"type": "SaveID", "fields": {"id": "gem"}}, {"type": "Brakken.Pickable", "fields": {"hideOnPick": false}},
        {"type": "SaveablePickupCollected", "fields": {"disableInsteadOfDestroy": false}}]})";

// Sets up tests that play saves, loads and pickups through the save manager in a room with one
// bag. The helpers look their object up by path at each call and use it without a null check, so
// they must not be called for a pickup that has already been destroyed.
class InventoryBridgeTest : public save_test::SaveFixture {
protected:
    Packwarden* Bag() { return world().FindByPath("Bag")->GetComponent<Packwarden>(); }
    Inventory* BagInventory() { return world().FindByPath("Bag")->GetComponent<Inventory>(); }
    Pickable* Gem(const char* path) { return world().FindByPath(path)->GetComponent<Pickable>(); }
};

TEST_F(InventoryBridgeTest, ARestoreReadsTheInventoriesBackTwoFramesLaterWhenTheMastersAreReady) {
    MakeRoom(false, kExtra);
    Frames(1);
    ASSERT_TRUE(Bag()->AddItem("Main", "Sword", 1));
    manager()->SaveGame();
    EXPECT_TRUE(Files::Exists(Bag()->SaveFileName()));
    // The sword is removed after the save, so the file holds one and the live bag none. A count of
    // 1 later can only come from the file.
    ASSERT_TRUE(BagInventory()->RemoveItem("Sword", 1));
    manager()->LoadGame();
    // After the first frame the bag is still empty and the load still counts as running. The
    // second frame reads the inventory and ends the load, so code that waits for the load's end
    // sees the restored items.
    Frames(1);
    EXPECT_EQ(BagInventory()->CountOf("Sword"), 0);
    EXPECT_TRUE(manager()->IsLoadInProgress());
    Frames(1);
    EXPECT_EQ(BagInventory()->CountOf("Sword"), 1);
    EXPECT_TRUE(log().Contains("[InventorySaveBridge] Inventory restored successfully."));
    EXPECT_FALSE(manager()->IsLoadInProgress());
}

TEST_F(InventoryBridgeTest, AMasterThatNeverGetsReadyHoldsTheLoadUntilTheTimeOutAndCountsAsAFailure) {
    MakeRoom(false, kExtra);
    Frames(1);
    // Without registered items the master never becomes ready, which forces the wait to run to its
    // end.
    Bag()->RegisteredItems.clear();
    // The spawned component is only there to run the routine, so the bridge is tested without the
    // save manager.
    Spawn<Pickable>("Runner");
    Component* owner = world().FindByPath("Runner")->GetComponent<Pickable>();
    owner->StartRoutine(InventorySaveBridge::LoadAllInventoriesDelayed(5.0f));
    // 4.9 s is just short of the 5 s limit and must leave no line in the log; with 0.2 s more, 5.1
    // s in all, the limit has passed.
    RealSeconds(4.9);
    EXPECT_FALSE(log().Contains("[InventorySaveBridge]"));
    RealSeconds(0.2);
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "[InventorySaveBridge] Inventory restore finished with 1 failure(s)."));
    EXPECT_FALSE(log().Contains("Inventory restored successfully."));

    // A time-out of 0 does not wait: the files are read right after the two frames.
    log().Clear();
    // The item list is still empty, yet this run reports success: with no wait, readiness is not
    // counted as a failure.
    owner->StartRoutine(InventorySaveBridge::LoadAllInventoriesDelayed(0.0f));
    Frames(2);
    EXPECT_TRUE(log().Contains("[InventorySaveBridge] Inventory restored successfully."));
}

TEST_F(InventoryBridgeTest, AMasterThatCannotSaveOrLoadWarnsAndTheOthersGoOn) {
    // The extra text starts with a comma, as kExtra does, because both continue the room's object
    // list. Its save name, with the leading "../", is what makes saving this master fail.
    MakeRoom(false, std::string(kExtra).append(R"(,
        {"name": "Broken", "components": [
            {"type": "Packwarden.Inventory"},
            {"type": "Packwarden.Packwarden", "fields": {"saveName": "../Broken", "RegisteredItems": [{"name": "Sword"}]}}]})"));
    Frames(1);
    manager()->SaveGame();
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "[InventorySaveBridge] Save failed on Broken: "));
    EXPECT_TRUE(Files::Exists(Bag()->SaveFileName()));
    EXPECT_TRUE(log().Contains("[Save] Saved: "));
    // Now the bag cannot be read either. Together with Broken, that makes the two failures
    // reported at the end of the load.
    ASSERT_EQ(FileErrorOf(Files::WriteText(Bag()->SaveFileName(), "damaged")), FileError::None);
    manager()->LoadGame();
    Frames(2);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "[InventorySaveBridge] Load failed on Bag: "));
    EXPECT_TRUE(
        log().Contains("\nMake sure ALL items (e.g. Sword) are registered in Packwarden.RegisteredItems."));
    EXPECT_TRUE(log().Contains("[InventorySaveBridge] Inventory restore finished with 2 failure(s)."));
}

TEST_F(InventoryBridgeTest, PickedItemsAreRecordedAndHiddenOrDestroyedAtTheNextRefresh) {
    MakeRoom(false, kExtra);
    Frames(1);
    // Picking records the id in the manager and writes the inventories at once, without a SaveGame
    // call; the two checks after it see both.
    Gem("Gem")->Pick(nullptr);
    EXPECT_TRUE(manager()->IsPickupCollected("gem"));
    EXPECT_TRUE(Files::Exists(Bag()->SaveFileName()));
    // The twin sharing the id goes at its next refresh.
    world().FindByPath("Gem3")->GetComponent<SaveablePickupCollected>()->RefreshFromSave();
    // The twin's object is looked up again only after a frame, which gives the destruction time to
    // take effect.
    Frames(1);
    EXPECT_EQ(world().FindByPath("Gem3"), nullptr);
    manager()->SaveGame();
    EXPECT_NE(SaveText().find("\"gem\""), std::string::npos);

    // An older save without the pickups: they only stop counting as collected.
    WriteSave(R"({"sceneName":"SaveRoom","collectedPickupIDs":["gem2", ""]})");
    manager()->LoadGame();
    // The load replaces the collected ids straight away, before any frame runs. The empty id in
    // the list is not taken as a collected pickup.
    EXPECT_FALSE(manager()->IsPickupCollected("gem"));
    EXPECT_FALSE(manager()->IsPickupCollected(""));
    // The gem was hidden by the pick and stays hidden: dropping its id does not bring the object
    // back.
    EXPECT_FALSE(world().FindByPath("Gem")->activeSelf());
    Frames(1);
    // "gem2" is in the loaded list and its component is set to destroy, so a pickup that was never
    // picked in this session goes too.
    EXPECT_EQ(world().FindByPath("Gem2"), nullptr);
}

TEST_F(InventoryBridgeTest, APickupDuringALoadSavesTheInventoriesOnlyOnceTheLoadHasEnded) {
    MakeRoom(false, kExtra);
    Frames(1);
    manager()->SaveGame();
    // The reference text is taken before the sword is added, so the file has no sword while the
    // live bag has one.
    const std::string before = *Files::ReadText(Bag()->SaveFileName());
    ASSERT_TRUE(Bag()->AddItem("Main", "Sword", 1));
    manager()->LoadGame();
    // The load is still running. Writing the inventories now would put the live sword into the
    // file before the load has read it.
    Gem("Gem")->Pick(nullptr);
    EXPECT_EQ(*Files::ReadText(Bag()->SaveFileName()), before);
    Frames(2);
    EXPECT_FALSE(manager()->IsLoadInProgress());
    // Read back first (the sword is gone again), then written.
    EXPECT_EQ(BagInventory()->CountOf("Sword"), 0);
    EXPECT_EQ(*Files::ReadText(Bag()->SaveFileName()), before);
    // The one line comes from the SaveGame call above; the held-back inventory write does not
    // cause another full save.
    EXPECT_EQ(log().Count("[Save] Saved: "), 1);
}

TEST_F(InventoryBridgeTest, WithoutASaveManagerAPickupRecordsNothing) {
    SceneJson("Bare", R"({"objects": [{"name": "Gem", "components": [
        {"type": "SaveID", "fields": {"id": "gem"}}, {"type": "Brakken.Pickable"}, {"type": "SaveablePickupCollected"}]}]})");
    ASSERT_TRUE(testing_support::LoadFirstScene("Bare"));
    Frames(1);
    // The scene holds nothing but the gem, so both the pick and the refresh must get by without a
    // manager.
    world().FindByPath("Gem")->GetComponent<Pickable>()->Pick(nullptr);
    world().FindByPath("Gem")->GetComponent<SaveablePickupCollected>()->RefreshFromSave();
    EXPECT_FALSE(Files::Exists("Packwarden/Player.inv"));
}

}  // namespace
