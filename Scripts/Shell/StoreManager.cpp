/*
 * Runs the skin panel straight from the preferences, with no cached copy of the choice. A click
 * goes through `ToggleSelectSkin` to `SetSelectedSkinId`, which stores and saves the id, tells the
 * listeners and redraws the rows. Since `RefreshAllUI` reads the stored id afresh, it can be
 * called at any time and as often as needed. Coins are handled apart from this and touch only
 * their own preference.
 */
#include "Scripts/Shell/StoreManager.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"

using namespace platform;

void StoreManager::Awake() {
    Instance = this;
    Ref<StoreManager> self = this;
    for (const SkinUI& row : skins) {
        Button* button = row.selectButton.get();
        if (!button) continue;
        // Clearing first leaves each button with one action even if this runs again. If two rows
        // share a button, the later row wins.
        button->onClick.RemoveAllListeners();
        const HorseSkinId id = row.skinId;
        button->onClick.AddListener([self, id] {
            if (StoreManager* store = self.get()) store->ToggleSelectSkin(id);
        });
    }
    if (!Preferences::HasKey(Prefs::SelectedHorseSkin)) Preferences::SetInt(Prefs::SelectedHorseSkin, 0);
    RefreshAllUI();
}

void StoreManager::OnEnable() {
    RefreshAllUI();
}

void StoreManager::OpenStore() {
    if (SceneObject* root = storeRoot.get()) root->SetActive(true);
    RefreshAllUI();
}

void StoreManager::CloseStore() {
    if (SceneObject* root = storeRoot.get()) root->SetActive(false);
}

void StoreManager::ToggleStore() {
    SceneObject* root = storeRoot.get();
    if (!root) return;
    root->SetActive(!root->activeSelf());
    if (root->activeSelf()) RefreshAllUI();
}

// With 2 selected, pressing 2 stores 0 and pressing 3 stores 3. Pressing the default row while it
// is selected stores 0 again.
void StoreManager::ToggleSelectSkin(HorseSkinId skinId) {
    const int id = static_cast<int>(skinId);
    SetSelectedSkinId(id == GetSelectedSkinId() ? 0 : id);
}

int StoreManager::GetSelectedSkinId() const {
    return Preferences::GetInt(Prefs::SelectedHorseSkin, 0);
}

void StoreManager::SetSelectedSkinId(int skinId) {
    // Out-of-range ids move to the nearest end: 7 becomes 4 and -1 becomes 0. `Burned` serves as
    // the upper bound, so a skin added after it must replace it here.
    const int v = skinId > 0 ? std::min(skinId, static_cast<int>(HorseSkinId::Burned)) : 0;
    Preferences::SetInt(Prefs::SelectedHorseSkin, v);
    (void)Preferences::Save();
    if (debugLogs) Log::Info("[StoreManager] Selected skin set to: {0}", v);
    // Raised after the save, so a listener reading the preference finds the new id, and also when
    // the id has not changed. The row labels are redrawn only afterwards.
    onSkinSelectedChanged.Invoke(v);
    RefreshAllUI();
}

// Every row's button is switched on and made clickable, so a button hidden or disabled elsewhere
// comes back at the next refresh.
void StoreManager::RefreshAllUI() {
    const int selected = GetSelectedSkinId();
    for (const SkinUI& row : skins) {
        if (Button* button = row.selectButton.get()) {
            button->sceneObject()->SetActive(true);
            button->interactable = true;
        }
        if (Text* label = row.selectButtonText.get())
            label->text = static_cast<int>(row.skinId) == selected ? "Selected" : "Select";
    }
}

// Removes the skin choice only, so the rows fall back to id 0; the coins stay, and
// `onSkinSelectedChanged` is not raised.
void StoreManager::ResetAllStorePrefs() {
    Preferences::DeleteKey(Prefs::SelectedHorseSkin);
    (void)Preferences::Save();
    RefreshAllUI();
}

void StoreManager::AddCoins(int coinsAmount) {
    if (coinsAmount <= 0) return;
    // The saturating sum stops at the largest int instead of wrapping to a negative total.
    Preferences::SetInt(kPlayerCoins, SaturatingAdd(Preferences::GetInt(kPlayerCoins, 0), coinsAmount));
    (void)Preferences::Save();
    if (debugLogs)
        Log::Info("[StoreManager] Added {0} coins. Total now: {1}", coinsAmount,
                  Preferences::GetInt(kPlayerCoins, 0));
}

void StoreManager::SkinUI::Reflect(TypeBuilder<SkinUI>& b) {
    b.Flags(kTypeSerializable)
        .Field("skinId", &SkinUI::skinId)
        .Field("selectButton", &SkinUI::selectButton)
        .Field("selectButtonText", &SkinUI::selectButtonText);
}

void StoreManager::Reflect(TypeBuilder<StoreManager>& b) {
    // These names and numbers repeat the enum and must be kept in step with it.
    SetEnumNames<HorseSkinId>({{"Default", 0}, {"Fire", 1}, {"Ice", 2}, {"Undead", 3}, {"Burned", 4}});
    b.StaticField("Instance", &StoreManager::Instance)
        .Field("storeRoot", &StoreManager::storeRoot)
        .Field("skins", &StoreManager::skins)
        .Field("onSkinSelectedChanged", &StoreManager::onSkinSelectedChanged)
        .Field("debugLogs", &StoreManager::debugLogs)
        .Method("OpenStore", &StoreManager::OpenStore)
        .Method("CloseStore", &StoreManager::CloseStore)
        .Method("ToggleStore", &StoreManager::ToggleStore)
        .Method("ToggleSelectSkin", &StoreManager::ToggleSelectSkin)
        .Method("GetSelectedSkinId", &StoreManager::GetSelectedSkinId)
        .Method("SetSelectedSkinId", &StoreManager::SetSelectedSkinId)
        .Method("RefreshAllUI", &StoreManager::RefreshAllUI)
        .Method("ResetAllStorePrefs", &StoreManager::ResetAllStorePrefs)
        .Method("AddCoins", &StoreManager::AddCoins);
}

PLATFORM_REGISTER_TYPE(StoreManager::SkinUI, "StoreManager.SkinUI")
PLATFORM_REGISTER_TYPE(StoreManager, "StoreManager")
