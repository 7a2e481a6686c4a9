// `PurchaseCurrencyGuard`: keeps an in-game shop's buy button clickable only while the player can
// afford the item in one wallet currency (the game's own coins; no real-money purchase passes
// here). It reads the price from the shop display, compares it with the wallet's amount, and
// switches designer-listed objects to match: `enableWhenAffordable` on exactly when affordable,
// `disableWhenAffordable` on exactly when not (an object in both ends in the second list's state).
//
// It checks when enabled, again 0.1 s of game time later with the price read again, on every
// change of the wallet's currencies until it is disabled, and when a purchase event calls
// `OnPurchased`. Without an inventory master or wallet it leaves the button and the objects as
// they are; without a shop display the designer-set `itemPrice` stands. Nothing is logged.
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

namespace platform {
class Button;
class SceneObject;
namespace packwarden {
class Packwarden;
class Tallyboard;
class Wallet;
}  // namespace packwarden
}  // namespace platform

class PurchaseCurrencyGuard : public platform::Behaviour {
    PLATFORM_OBJECT(PurchaseCurrencyGuard, platform::Behaviour)
public:
    // When unset at enabling, the first inventory master among the scene's active objects.
    platform::Ref<platform::packwarden::Packwarden> packwarden;
    std::string currencyName = "Gold";
    int itemPrice = 10;
    platform::Ref<platform::Button> purchaseButton;
    std::vector<platform::Ref<platform::SceneObject>> enableWhenAffordable;
    std::vector<platform::Ref<platform::SceneObject>> disableWhenAffordable;
    platform::Ref<platform::packwarden::Tallyboard> tallyboard;
    int currentGold = 0;

    void SetItemPrice();
    void Refresh();
    void OnPurchased() { Refresh(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::packwarden::Wallet* CurrentWallet() const;

    // The wallet `Refresh` listens to, so that disabling removes it from the same one.
    platform::Ref<platform::packwarden::Wallet> listenedWallet;
};
