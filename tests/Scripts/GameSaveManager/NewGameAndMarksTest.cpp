// The save manager's further operations: the gate shut through the dialogue state's own copy of
// its variable, disable marks, the new-game reset, deleting the save, and the store coins.
#include <gtest/gtest.h>

#include "Platform/Core/World.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Files/Files.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/Preferences/Preferences.h"
#include "Scripts/SaveSystem/DialogueSystemWorldReadyGate.h"
#include "Scripts/SaveSystem/SaveID.h"
#include "Support/SaveFixture.h"

using namespace platform;
using platform::dialogue::DialogueManager;
using platform::dialogue::LuaValue;
using RPG::SaveSystem::RpgGameSaveData;
using RPG::SaveSystem::SaveID;
using save_test::SaveProbe;

namespace {

const std::string kProbeType =
    "Tests.Save.SaveProbe, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

class NewGameAndMarksTest : public save_test::SaveFixture {
protected:
    // A text that cannot be parsed fails the test but still returns the data, perhaps empty.
    // Callers therefore assert the number of records before they index them.
    RpgGameSaveData ReadSave() {
        RpgGameSaveData d;
        EXPECT_EQ(JsonErrorOf(FromJson(SaveText(), d)), JsonError::None);
        return d;
    }
    // The path must name an existing object, as the result of the search is used unchecked.
    SaveID* Id(const std::string& path) { return world().FindByPath(path)->GetComponent<SaveID>(); }
};

TEST_F(NewGameAndMarksTest, AppliedDialogueStatesKeepTheGateShutUntilItReopens) {
    MakeRoom();
    Frames(3);
    // The fallback given to BoolOr is the opposite of the expected value here and below, so a
    // variable that is missing fails the check instead of passing by default.
    ASSERT_TRUE(DialogueManager::GetVariable("WorldReady").BoolOr(false));
    manager()->SaveGame();  // its dialogue state holds WorldReady = true
    manager()->LoadGame();
    // The saved state says true, so applying it would open the gate in the middle of the load. The
    // variable has to be set back to false before the first object is restored.
    EXPECT_FALSE(Probe("Crate")->worldReadyAtRestore);
    EXPECT_FALSE(DialogueManager::GetVariable("WorldReady").BoolOr(true));
    // Seven frames are 7/64 = 0.109 s, just past the 0.1 s after which the gate reopens.
    Frames(7);
    EXPECT_TRUE(DialogueManager::GetVariable("WorldReady").BoolOr(false));

    // The new-game defaults carry the variable too.
    manager()->StartNewGameResetDialogueToDefaults();
    EXPECT_FALSE(DialogueManager::GetVariable("WorldReady").BoolOr(true));
    Frames(7);
    EXPECT_TRUE(DialogueManager::GetVariable("WorldReady").BoolOr(false));
}

TEST_F(NewGameAndMarksTest, ANewGameDeletesTheSaveAppliesTheDefaultsAndForgetsPickups) {
    MakeRoom();
    Frames(3);
    // Set after the defaults were taken, so it is not part of them. That it is nil later shows
    // that the reset replaces the dialogue variables and does not merge into them.
    DialogueManager::SetVariable("Gold", LuaValue(9));
    manager()->MarkPickupCollected("coin");
    manager()->SaveGame();
    manager()->StartNewGameResetDialogueToDefaults();
    EXPECT_FALSE(Files::Exists("save.json"));
    EXPECT_TRUE(log().Contains("[New Game] Deleted normal save file."));
    EXPECT_TRUE(log().Contains("[DS Defaults] Applied defaults snapshot to Dialogue System."));
    EXPECT_TRUE(log().Contains("[New Game] Dialogue System reset to defaults complete."));
    EXPECT_TRUE(DialogueManager::GetVariable("Gold").IsNil());
    EXPECT_FALSE(manager()->IsPickupCollected("coin"));
    EXPECT_FALSE(DialogueSystemWorldReadyGate::Instance()->IsWorldReady());
    Frames(7);
    EXPECT_TRUE(DialogueSystemWorldReadyGate::Instance()->IsWorldReady());

    // The second reset finds no save file. That is no failure: the deletion line is left out and
    // the rest runs as before.
    log().Clear();
    manager()->StartNewGameResetDialogueToDefaults();
    EXPECT_FALSE(log().Contains("[New Game] Deleted normal save file."));
    EXPECT_TRUE(log().Contains("[New Game] Dialogue System reset to defaults complete."));
    manager()->DeleteSave();
    EXPECT_TRUE(log().Contains("[Save] No save file to delete."));
    manager()->SaveGame();
    manager()->DeleteSave();
    EXPECT_TRUE(log().Contains("[Save] Save deleted."));
    EXPECT_FALSE(Files::Exists("save.json"));
}

TEST_F(NewGameAndMarksTest, ADisableMarkSavesFirstThenPatchesOrAppendsTheEntry) {
    MakeRoom();
    Frames(1);
    // Both refusals come before the save that a mark begins with, which is why there is still no
    // file after them.
    manager()->MarkObjectDisabledForNextLoad(nullptr, TypeOf<SaveProbe>());
    EXPECT_TRUE(log().Contains("[Save] MarkObjectDisabledForNextLoad failed: SaveID missing/empty."));
    manager()->MarkObjectDisabledForNextLoad(Id("Crate"), nullptr);
    EXPECT_TRUE(log().Contains("[Save] MarkObjectDisabledForNextLoad failed: componentType null."));
    EXPECT_FALSE(Files::Exists("save.json"));

    // No file yet: the save creates it; the crate's own record takes the mark.
    Probe("Crate")->value = "kept";
    manager()->MarkObjectDisabledForNextLoad(Id("Crate"), TypeOf<SaveProbe>());
    EXPECT_TRUE(log().Contains("[Save] Marked disabled for next load: SaveID=crate, Type=SaveProbe"));
    RpgGameSaveData d = ReadSave();
    ASSERT_EQ(d.objects.size(), 2u);
    // The mark replaces the whole state, so the probe's "kept" is no longer in the file.
    EXPECT_EQ(d.objects[1].jsonState, R"({"activeSelf":false})");
    EXPECT_EQ(d.objects[0].jsonState, R"({"value":"start"})");
    // The copy in memory gets the mark too, so it does not fall behind the file.
    EXPECT_EQ(manager()->lastCaptured.objects[1].jsonState, R"({"activeSelf":false})");

    // A class the object does not carry gets an entry of its own; marking twice ends with the mark.
    manager()->MarkObjectDisabledForNextLoad(Id("Crate"), TypeOf<GameSaveManager>());
    // Each call captures the scene afresh before it marks. The entry added by the first call is
    // therefore gone when the second adds its own, giving three records and not four, and the
    // crate's earlier mark has given way to "kept".
    manager()->MarkObjectDisabledForNextLoad(Id("Crate"), TypeOf<GameSaveManager>());
    d = ReadSave();
    ASSERT_EQ(d.objects.size(), 3u);
    EXPECT_EQ(d.objects[2].componentType, TypeOf<GameSaveManager>()->AssemblyQualifiedName());
    EXPECT_EQ(d.objects[2].jsonState, R"({"activeSelf":false})");
    EXPECT_EQ(d.objects[1].jsonState, R"({"value":"kept"})");

    // An unreadable file is replaced by a fresh capture.
    WriteSave("{broken");
    manager()->MarkObjectDisabledForNextLoad(Id("Player"), TypeOf<SaveProbe>());
    d = ReadSave();
    ASSERT_EQ(d.objects.size(), 2u);
    EXPECT_EQ(d.objects[0].jsonState, R"({"activeSelf":false})");
}

TEST_F(NewGameAndMarksTest, AMarkDuringALoadWaitsForTheLoadToEnd) {
    MakeRoom();
    Frames(1);
    // Restored at once; the load lasts until the inventories have been read back.
    WriteSave(R"({"sceneName":"SaveRoom"})");
    manager()->LoadGame();
    ASSERT_TRUE(manager()->IsLoadInProgress());
    manager()->MarkObjectDisabledForNextLoad(Id("Crate"), TypeOf<SaveProbe>());
    // Neither the save nor the mark may touch the file during the load.
    EXPECT_EQ(SaveText(), R"({"sceneName":"SaveRoom"})");
    for (int i = 0; i < 20 && manager()->IsLoadInProgress(); ++i) Frames(1);
    EXPECT_EQ(log().Count("[Save] Saved: "), 1);
    RpgGameSaveData d = ReadSave();
    EXPECT_EQ(d.sceneName, "SaveRoom");
    ASSERT_EQ(d.objects.size(), 2u);
    // The mark is applied on top of the deferred save; in the reverse order the capture would have
    // overwritten it.
    EXPECT_EQ(d.objects[1].jsonState, R"({"activeSelf":false})");
}

// A scene master with the wallet currency "Gold Coins".
const char* const kShop = R"(,
    {"name": "Bag", "components": [
        {"type": "Packwarden.Wallet", "fields": {"currencies": [{"name": "Gold Coins", "amount": 10, "maxAmount": 100}]}},
        {"type": "Packwarden.Packwarden", "fields": {"debug": true}}]})";

// Switches the store coins on by editing the room's text. The key must appear in RoomJson's output
// exactly as written here: if it is not found, replace throws std::out_of_range.
std::string CoinRoom(const std::string& extra) {
    std::string room = save_test::SaveFixture::RoomJson(false, extra);
    const std::string key = "\"autoLoadOnStart\": false";
    room.replace(room.find(key), key.size(), key + ", \"addStoreCoinsOnLoad\": true");
    return room;
}

TEST_F(NewGameAndMarksTest, WaitingStoreCoinsMoveIntoTheWalletHalfASecondAfterWakingAndSaveLater) {
    // The coins have to be waiting before the room loads, because the half second runs from the
    // manager's waking.
    Preferences::SetInt("PlayerCoins", 25);
    SceneJson("SaveRoom", CoinRoom(kShop));
    ASSERT_TRUE(testing_support::LoadFirstScene("SaveRoom"));
    auto* wallet = world().FindByPath("Bag")->GetComponent<packwarden::Wallet>();
    int changed = 0;
    wallet->OnCurrencyChanged.Add([&] { ++changed; });
    // 0.45 s is just short of the half second and 0.55 s just past it; the wallet then holds 10 +
    // 25 = 35, under its limit of 100.
    Seconds(0.45);
    EXPECT_EQ(wallet->GetCurrencyAmount("Gold Coins"), 10);
    Seconds(0.1);
    EXPECT_EQ(wallet->GetCurrencyAmount("Gold Coins"), 35);
    // The fallback of -1 tells a stored zero from a key that was removed.
    EXPECT_EQ(Preferences::GetInt("PlayerCoins", -1), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(log().Contains("[Save] Saved: "));
    // Now at 1.95 s, still without a save. The last step reaches 2.05 s, so the save follows the
    // move by about a second and a half.
    Seconds(1.4);
    EXPECT_FALSE(log().Contains("[Save] Saved: "));
    Seconds(0.1);
    EXPECT_TRUE(log().Contains("[Save] Saved: "));
}

TEST_F(NewGameAndMarksTest, CoinsTheWalletCannotTakeStayWaiting) {
    struct Case {
        const char* what;
        std::string extra;
        int coins;
        const char* line;
    };
    const std::string noCurrency = R"(,
        {"name": "Bag", "components": [
            {"type": "Packwarden.Wallet", "fields": {"currencies": [{"name": "Gold"}]}},
            {"type": "Packwarden.Packwarden", "fields": {"debug": true}}]})";
    // In the last case 10 + 500 goes over the limit of 100, and the wallet refuses the whole
    // amount instead of filling up to the limit.
    const Case cases[] = {
        {"no master", "", 5, "No Packwarden found in scene. Cannot add store coins on load."},
        {"no currency", noCurrency, 5,
         "Currency: Gold Coins does not exist in the player wallet. Cannot add currency to player wallet."},
        {"negative", kShop, -5, "[Save] The waiting store coins (-5) are negative"},
        {"over the limit", kShop, 500,
         "[Save] The wallet refused 500 store coins for 'Gold Coins'; they stay waiting."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartWorld();
        Preferences::SetInt("PlayerCoins", c.coins);
        SceneJson("SaveRoom", CoinRoom(c.extra));
        ASSERT_TRUE(testing_support::LoadFirstScene("SaveRoom"));
        // Past the two seconds after which a successful move would have been saved, so a missing
        // save line means that none is still to come.
        Seconds(2.5);
        EXPECT_TRUE(log().Contains(c.line));
        EXPECT_EQ(Preferences::GetInt("PlayerCoins", 0), c.coins);
        EXPECT_FALSE(log().Contains("[Save] Saved: "));
        // The case without a master has no Bag at all, so there is no wallet to check.
        if (SceneObject* bag = world().FindByPath("Bag")) {
            EXPECT_LE(bag->GetComponent<packwarden::Wallet>()->GetCurrencyAmount("Gold Coins"), 10);
        }
        log().Clear();
    }
}

}  // namespace
