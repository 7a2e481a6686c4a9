// `StoreManager`: the horse-skin panel of the main menu, one row per skin. A row's button selects
// its skin or, pressed again while selected, goes back to the default skin. The choice lives in the
// preference "PREF_SELECTED_HORSE_SKIN" (ids 0..4, missing counts as 0), which the gameplay scenes
// read to show the horse; each choice is announced through `onSkinSelectedChanged` with the new id.
// `AddCoins` adds store coins to the preference "PlayerCoins", where they wait until the save
// manager moves them into the wallet.
//
// A scene-local singleton: `Instance` is the store that woke last. It keeps no state besides the
// panel's visibility; missing rows, buttons and labels are skipped one by one.
#pragma once

#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Reflection/EventList.h"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

class StoreManager : public platform::Behaviour {
    PLATFORM_OBJECT(StoreManager, platform::Behaviour)
public:
    enum class HorseSkinId : int { Default = 0, Fire = 1, Ice = 2, Undead = 3, Burned = 4 };

    struct SkinUI {
        HorseSkinId skinId = HorseSkinId::Default;
        platform::Ref<platform::Button> selectButton;
        platform::Ref<platform::Text> selectButtonText;
        PLATFORM_RECORD(SkinUI)
    };

    struct Prefs {
        static constexpr const char* SelectedHorseSkin = "PREF_SELECTED_HORSE_SKIN";
    };

    static inline platform::Ref<StoreManager> Instance;

    platform::Ref<platform::SceneObject> storeRoot;
    std::vector<SkinUI> skins;
    platform::EventList<int> onSkinSelectedChanged;
    bool debugLogs = true;

    void OpenStore();
    void CloseStore();
    void ToggleStore();
    // Back to `Default` when `skinId` is the selected skin, else selects it.
    void ToggleSelectSkin(HorseSkinId skinId);
    int GetSelectedSkinId() const;
    // Stores the id bounded to 0..4, saves, and raises `onSkinSelectedChanged`.
    void SetSelectedSkinId(int skinId);
    void RefreshAllUI();
    void ResetAllStorePrefs();
    // Amounts of 0 or less change nothing.
    void AddCoins(int coinsAmount);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    static constexpr const char* kPlayerCoins = "PlayerCoins";
};
