// Horse-skin store: row buttons, the stored selection and its event, reset, and pending coins.
#include <gtest/gtest.h>

#include "Platform/Preferences/Preferences.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "Scripts/Shell/StoreManager.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// A store with one row per id in `ids` (row i is "Store/Panel/Row<i>" with a button and a label).
std::string StoreScene(const std::vector<std::string>& ids) {
    std::string rows, objects;
    // Row i is tied to its skin through the references to its object, whose button and label are
    // both on that one object.
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string path = "Store/Panel/Row" + std::to_string(i);
        rows += std::string(i ? ", " : "") + R"({"skinId": ")" + ids[i] + R"(", "selectButton": {"ref": ")" +
                path + R"(", "component": "Button"}, "selectButtonText": {"ref": ")" + path +
                R"(", "component": "Text"}})";
        objects += std::string(i ? ", " : "") + R"({"name": "Row)" + std::to_string(i) +
                   R"(", "components": [{"type": "Button"}, {"type": "Text"}]})";
    }
    // The skins list ends with a null entry, so every test here also checks that the store
    // tolerates a missing row. The panel starts inactive, which lets the tests see it being
    // opened.
    return R"({"objects": [{"name": "Store", "components": [{"type": "StoreManager", "fields": {
        "storeRoot": {"ref": "Store/Panel"}, "skins": [)" + rows + R"(, null]}}],
      "children": [{"name": "Panel", "active": false, "children": [)" + objects + "]}]}]}";
}

class StoreManagerTest : public testing_support::TestWorld {
protected:
    StoreManager* Boot(const std::vector<std::string>& ids = {"Default", "Fire", "Ice", "Undead", "Burned"}) {
        SceneJson("Store", StoreScene(ids));
        EXPECT_TRUE(testing_support::LoadFirstScene("Store"));
        StoreManager* s = StoreManager::Instance.get();
        // The listener is added once the store has woken, so the default selection written during
        // the wake does not show up in raised.
        s->onSkinSelectedChanged.AddListener([this](int id) { raised.push_back(id); });
        return s;
    }
    std::string Label(int row) {
        return world().FindByPath("Store/Panel/Row" + std::to_string(row))->GetComponent<Text>()->text;
    }
    std::vector<std::string> Labels(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(Label(i));
        return out;
    }
    void ClickRow(int row) {
        // A failed ASSERT leaves only this helper, not the test that called it. The frame
        // afterwards lets the click take effect before labels or preferences are read.
        ASSERT_TRUE(Click("Store/Panel/Row" + std::to_string(row)));
        Frames(1);
    }
    std::vector<int> raised;
};

TEST_F(StoreManagerTest, RowButtonsSelectToggleBackToDefaultAndAnnounceEachChoice) {
    StoreManager* store = Boot();
    // The wake writes the default selection when none is stored.
    EXPECT_TRUE(Preferences::HasKey("PREF_SELECTED_HORSE_SKIN"));
    EXPECT_EQ(store->GetSelectedSkinId(), 0);
    store->OpenStore();
    EXPECT_TRUE(world().FindByPath("Store/Panel")->activeSelf());
    EXPECT_EQ(Labels(5), (std::vector<std::string>{"Selected", "Select", "Select", "Select", "Select"}));

    ClickRow(2);  // Ice
    EXPECT_EQ(Preferences::GetInt("PREF_SELECTED_HORSE_SKIN"), 2);
    EXPECT_EQ(Labels(5), (std::vector<std::string>{"Select", "Select", "Selected", "Select", "Select"}));
    EXPECT_TRUE(log().Contains("[StoreManager] Selected skin set to: 2"));
    ClickRow(2);  // Ice again: back to Default
    ClickRow(0);  // Default while selected: stays 0, written and announced again
    EXPECT_EQ(raised, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(store->GetSelectedSkinId(), 0);

    // Ids run from 0 to 4, so 9 is stored as 4 and -3 as 0. The event carries the clamped id, not
    // the one passed in.
    store->SetSelectedSkinId(9);
    EXPECT_EQ(store->GetSelectedSkinId(), 4);
    store->SetSelectedSkinId(-3);
    EXPECT_EQ(store->GetSelectedSkinId(), 0);
    EXPECT_EQ(raised, (std::vector<int>{2, 0, 0, 4, 0}));

    store->ToggleStore();
    EXPECT_FALSE(world().FindByPath("Store/Panel")->activeSelf());
    store->ToggleStore();
    EXPECT_TRUE(world().FindByPath("Store/Panel")->activeSelf());
    store->CloseStore();
    EXPECT_FALSE(world().FindByPath("Store/Panel")->activeSelf());
}

TEST_F(StoreManagerTest, ResetRaisesNothingAndTheNextWakeWritesTheDefaultAgain) {
    StoreManager* store = Boot();
    store->SetSelectedSkinId(3);
    raised.clear();
    store->ResetAllStorePrefs();
    // The labels do follow the reset, as checked below, though no event is raised: listeners are
    // not told that the selection went back to the default.
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(Preferences::HasKey("PREF_SELECTED_HORSE_SKIN"));
    EXPECT_EQ(Label(0), "Selected");
    EXPECT_EQ(Label(3), "Select");
    RestartWorld();
    Boot();
    // The fallback of -1 tells a stored 0 from a missing key, which would otherwise both read as
    // 0.
    EXPECT_EQ(Preferences::GetInt("PREF_SELECTED_HORSE_SKIN", -1), 0);
}

TEST_F(StoreManagerTest, RepeatedIdsToggleAndLightUpTogether) {
    // Selection goes by skin id, not by row. Clicking row 1 selects id 1, so both "Fire" rows show
    // as selected; clicking row 0 then counts as a second click on the same skin and returns to 0.
    StoreManager* store = Boot({"Fire", "Fire", "Ice"});
    store->OpenStore();
    ClickRow(1);
    EXPECT_EQ(store->GetSelectedSkinId(), 1);
    EXPECT_EQ(Labels(3), (std::vector<std::string>{"Selected", "Selected", "Select"}));
    ClickRow(0);
    EXPECT_EQ(store->GetSelectedSkinId(), 0);
}

TEST_F(StoreManagerTest, CoinsAddUpInThePreferenceAndNonPositiveAmountsAreIgnored) {
    StoreManager* store = Boot();
    // Refused amounts must not even create the key, so the absence of the preference is checked
    // and not just its value.
    store->AddCoins(0);
    store->AddCoins(-5);
    EXPECT_FALSE(Preferences::HasKey("PlayerCoins"));
    EXPECT_FALSE(log().Contains("[StoreManager] Added"));
    store->AddCoins(40);
    store->AddCoins(60);
    EXPECT_EQ(Preferences::GetInt("PlayerCoins"), 100);
    EXPECT_TRUE(log().Contains("[StoreManager] Added 60 coins. Total now: 100"));
    // The total saturates instead of wrapping to a negative count.
    store->AddCoins(INT_MAX);
    EXPECT_EQ(Preferences::GetInt("PlayerCoins"), INT_MAX);
    store->debugLogs = false;
    log().Clear();
    store->AddCoins(1);
    EXPECT_TRUE(log().entries().empty());
}

}  // namespace
