/*
 * Compares one wallet currency with an item price and pushes the result into a button and two
 * object lists. Enabling looks up the master, subscribes `Refresh` to its wallet and reads the
 * price. `SetItemPrice` and the wallet's event both end in `Refresh`, the one place where the
 * outcome is computed and shown.
 */
#include "Scripts/Gameplay/PurchaseCurrencyGuard.h"

#include "Platform/Core/World.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/Packwarden/Tallyboard.h"
#include "Platform/Packwarden/Wallet.h"
#include "Platform/UI/Button.h"

using namespace platform;
using platform::packwarden::Packwarden;
using platform::packwarden::Wallet;

void PurchaseCurrencyGuard::OnEnable() {
    // A reference found here is kept, so later enablings search again only if it has become empty.
    if (!packwarden) packwarden = world()->FindFirstObjectByType<Packwarden>();
    if (Wallet* wallet = CurrentWallet()) {
        wallet->OnCurrencyChanged.Add(this, &PurchaseCurrencyGuard::Refresh);
        listenedWallet = wallet;
    }
    SetItemPrice();
    // The delayed call names its method by string, so the text must stay in step with the name
    // registered in `Reflect`.
    Invoke("SetItemPrice", 0.1f);
}

void PurchaseCurrencyGuard::OnDisable() {
    if (Wallet* wallet = listenedWallet.get())
        wallet->OnCurrencyChanged.Remove(this, &PurchaseCurrencyGuard::Refresh);
    listenedWallet = nullptr;
}

Wallet* PurchaseCurrencyGuard::CurrentWallet() const {
    const Packwarden* master = packwarden.get();
    if (!master) return nullptr;
    // A master that has not woken yet has not picked up the wallet on its object.
    if (Wallet* wallet = master->GetWallet()) return wallet;
    return master->sceneObject()->GetComponent<Wallet>();
}

// `Refresh` runs even without a shop display, so that the button is still judged against the
// current `itemPrice`.
void PurchaseCurrencyGuard::SetItemPrice() {
    if (const packwarden::Tallyboard* shop = tallyboard.get()) itemPrice = shop->GetBuyPrice(currencyName);
    Refresh();
}

void PurchaseCurrencyGuard::Refresh() {
    const Wallet* wallet = CurrentWallet();
    // Leaving before any write also keeps `currentGold` at its last reading.
    if (!wallet) return;
    currentGold = wallet->GetCurrencyAmount(currencyName);
    // An exact match is enough: with a price of 10, an amount of 10 is affordable and 9 is not.
    const bool affordable = currentGold >= itemPrice;
    if (Button* button = purchaseButton.get()) button->interactable = affordable;
    for (const Ref<SceneObject>& o : enableWhenAffordable)
        if (SceneObject* obj = o.get()) obj->SetActive(affordable);
    for (const Ref<SceneObject>& o : disableWhenAffordable)
        if (SceneObject* obj = o.get()) obj->SetActive(!affordable);
}

void PurchaseCurrencyGuard::Reflect(TypeBuilder<PurchaseCurrencyGuard>& b) {
    b.Field("packwarden", &PurchaseCurrencyGuard::packwarden)
        .Field("currencyName", &PurchaseCurrencyGuard::currencyName)
        .Field("itemPrice", &PurchaseCurrencyGuard::itemPrice)
        .Field("purchaseButton", &PurchaseCurrencyGuard::purchaseButton)
        .Field("enableWhenAffordable", &PurchaseCurrencyGuard::enableWhenAffordable)
        .Field("disableWhenAffordable", &PurchaseCurrencyGuard::disableWhenAffordable)
        .Field("tallyboard", &PurchaseCurrencyGuard::tallyboard)
        .Field("currentGold", &PurchaseCurrencyGuard::currentGold)
        .Method("SetItemPrice", &PurchaseCurrencyGuard::SetItemPrice)
        .Method("Refresh", &PurchaseCurrencyGuard::Refresh)
        .Method("OnPurchased", &PurchaseCurrencyGuard::OnPurchased);
}

PLATFORM_REGISTER_TYPE(PurchaseCurrencyGuard, "PurchaseCurrencyGuard")
