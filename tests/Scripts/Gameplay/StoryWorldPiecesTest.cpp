// The story world's pieces that the fight relies on, as the scene wires them: the shop sells for
// the store's "Gold Coins", a talk with the blacksmith ends and his agent walks on, the potion goes
// into the inventory and comes back with it, an arrival shows the horse once, the player has a
// body the recording keys and the visibility fixer act on, and after the player's death nothing
// but the pause menu answers.
#include <gtest/gtest.h>

#include "Platform/Brakken/Pickable.h"
#include "Platform/Brakken/Stats.h"
#include "Platform/Brakken/Tarrowkin.h"
#include "Platform/Core/World.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Dialogue/Selector.h"
#include "Platform/Foemind/Agent.h"
#include "Platform/Input/InputService.h"
#include "Platform/Packwarden/Inventory.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/Packwarden/Wallet.h"
#include "Platform/Rendering/Renderer.h"
#include "Platform/UI/Button.h"
#include "Scripts/Gameplay/DialogueInteraction.h"
#include "Scripts/Presentation/RecordingModeToggle.h"
#include "Scripts/Shell/PauseMenuController.h"
#include "Support/StoryWorldTest.h"

using namespace platform;

namespace {

class StoryWorldPiecesTest : public StoryWorldTest {
protected:
    void SetUp() override { LoadStoryWorld(); }
    packwarden::Packwarden* Master() {
        return world().FindByPath("Packwarden")->GetComponent<packwarden::Packwarden>();
    }
    int Count(const char* item) { return Master()->FindInventory("Main")->CountOf(item); }
};

TEST_F(StoryWorldPiecesTest, TheShopSellsTheSwordForGoldCoinsOnlyToWhoCanPay) {
    packwarden::Wallet* wallet = Master()->GetWallet();
    auto* buy = world().FindByPath("ShopCanvas/ShopPanel/Buy")->GetComponent<Button>();
    SceneObject* notEnough = world().FindByPath("ShopCanvas/ShopPanel/NotEnoughGold");
    Seconds(0.2);
    EXPECT_FALSE(buy->interactable);
    EXPECT_TRUE(notEnough->activeSelf());

    // Too little: a click buys nothing.
    wallet->AddCurrency("Gold Coins", 40);
    wallet->RaiseCurrencyChanged();
    EXPECT_FALSE(buy->interactable);
    ASSERT_TRUE(Click("ShopCanvas/ShopPanel/Buy"));
    Frames(1);
    EXPECT_EQ(wallet->GetCurrencyAmount("Gold Coins"), 40);
    EXPECT_EQ(Count("Sword"), 0);

    // Enough: Buy opens, a click pays 50 and the sword goes into the inventory; the guard closes
    // the button again for the 10 left.
    wallet->AddCurrency("Gold Coins", 20);
    wallet->RaiseCurrencyChanged();
    EXPECT_TRUE(buy->interactable);
    EXPECT_FALSE(notEnough->activeSelf());
    ASSERT_TRUE(Click("ShopCanvas/ShopPanel/Buy"));
    Frames(1);
    EXPECT_EQ(wallet->GetCurrencyAmount("Gold Coins"), 10);
    EXPECT_EQ(Count("Sword"), 1);
    EXPECT_TRUE(log().Contains("[Packwarden] Bought Sword for 50 Gold Coins."));
    EXPECT_FALSE(buy->interactable);
    EXPECT_TRUE(notEnough->activeSelf());
    // "Gold" is not what the shop takes.
    wallet->AddCurrency("Gold", 500);
    wallet->RaiseCurrencyChanged();
    EXPECT_FALSE(buy->interactable);
}

TEST_F(StoryWorldPiecesTest, ATalkWithTheBlacksmithEndsAfterItsLastLineOrWhenThePlayerWalksAway) {
    SceneObject* smith = world().FindByPath("Blacksmith");
    auto* agent = smith->GetComponent<foemind::Agent>();
    auto* talk = smith->GetComponent<DialogueInteraction>();
    SceneObject* player = world().FindByPath("Player");
    auto* dialogue = dialogue::DialogueSystem::Instance();

    ASSERT_TRUE(player->GetComponent<dialogue::Selector>()->UseCurrentSelection());
    EXPECT_TRUE(dialogue->isConversationActive());
    EXPECT_TRUE(talk->isTalking);
    EXPECT_TRUE(agent->IsMovementStopped());
    Seconds(8.9);
    EXPECT_TRUE(agent->IsMovementStopped()) << "the last line is still being said";
    EXPECT_EQ(dialogue->currentLine()->text,
              "Then the north camp is your trouble now. Come back for a blade.");
    Seconds(0.2);
    EXPECT_FALSE(dialogue->isConversationActive());
    EXPECT_FALSE(talk->isTalking);
    EXPECT_FALSE(agent->IsMovementStopped());

    // The same talk again, cut short by walking off (S held) beyond the blacksmith's use range.
    ASSERT_TRUE(
        dialogue::DialogueManager::StartConversation("Blacksmith", player->transform(), smith->transform()));
    EXPECT_TRUE(agent->IsMovementStopped());
    world().Service<InputService>().SetKey(KeyCode::S, true);
    Seconds(1.0);
    EXPECT_FALSE(dialogue->isConversationActive());
    EXPECT_FALSE(agent->IsMovementStopped());
    EXPECT_TRUE(log().Contains("[Dialogue] 'Blacksmith' ended: Player walked away."));
}

TEST_F(StoryWorldPiecesTest, ThePotionGoesIntoTheInventoryAndComesBackWithTheSave) {
    SceneObject* potion = world().FindByPath("Pickups/Potion");
    ASSERT_TRUE(potion->GetComponent<brakken::Pickable>()->Pick(world().FindByPath("Player")));
    EXPECT_FALSE(potion->activeSelf());
    EXPECT_EQ(Count("Potion"), 1);
    SaveWithTheHotkey();
    ContinueInANewRun();
    EXPECT_TRUE(log().Contains("[InventorySaveBridge] Inventory restored successfully."));
    EXPECT_EQ(Count("Potion"), 1);
    EXPECT_FALSE(world().FindByPath("Pickups/Potion")->activeSelf());
}

TEST_F(StoryWorldPiecesTest, AnArrivalShowsTheHorseOnceAndThePlayersBodyIsWhatTheKeysHide) {
    Seconds(0.5);
    EXPECT_EQ(log().Count("[HorseSkinBridge] Activated horse skinId=0"), 1);

    auto* body = world().FindByPath("Player/Body")->GetComponent<MeshRenderer>();
    auto* recording = world().FindFirstObjectByType<RecordingModeToggle>();
    PressKey(KeyCode::F2);
    Frames(2);
    EXPECT_FALSE(recording->IsPlayerVisible());
    EXPECT_FALSE(body->enabled());
    PressKey(KeyCode::F2);
    Frames(2);
    EXPECT_TRUE(body->enabled());

    // Something else switches the body off: the visibility fixer puts it back within its interval.
    body->SetEnabled(false);
    RealSeconds(0.3);
    EXPECT_TRUE(body->enabled());
}

TEST_F(StoryWorldPiecesTest, AfterThePlayersDeathTheKeysStopAndThePauseMenuStillWorks) {
    SceneObject* player = world().FindByPath("Player");
    player->GetComponent<brakken::Stats>()->GetStat("Health")->SetValue(0);
    Frames(2);
    EXPECT_TRUE(player->GetComponent<brakken::Tarrowkin>()->IsDead());
    EXPECT_EQ(log().Count("[Brakken] Player died."), 1);
    const Vector3 at = player->transform()->position();
    world().Service<InputService>().SetKey(KeyCode::W, true);
    Seconds(0.5);
    EXPECT_EQ(player->transform()->position(), at);

    PressKey(KeyCode::Escape);
    Frames(2);
    EXPECT_TRUE(world().FindFirstObjectByType<PauseMenuController>()->isPaused);
    EXPECT_TRUE(world().FindByPath("PauseCanvas/PausePanel")->activeSelf());
    EXPECT_EQ(log().Count("[Brakken] Player died."), 1);
}

}  // namespace
