/*
 * Sells one item by joining three parts: the price list here, the master's wallet and the master's
 * inventory. Buy runs its checks from cheapest to last, and each refusal logs its reason and ends
 * the purchase before the wallet is touched.
 */
#include "Platform/Packwarden/Tallyboard.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Platform/Packwarden/Wallet.h"

namespace platform::packwarden {

// The 0 for a missing price looks the same as a free item, so Buy searches the list itself to tell
// them apart.
int Tallyboard::GetBuyPrice(const std::string& currency) const {
    for (const Price& p : buyPrices)
        if (p.currency == currency) return p.amount;
    return 0;
}

bool Tallyboard::Buy(const std::string& currency) {
    // Returns false so that each check can log and leave in one statement.
    auto refuse = [&](const std::string& why) {
        Log::Info("[Packwarden] Cannot buy {0}: {1}", item, why);
        return false;
    };
    const Price* price = nullptr;
    for (const Price& p : buyPrices)
        if (p.currency == currency) {
            price = &p;
            break;
        }
    if (!price || price->amount < 0) return refuse("it has no price in " + currency + ".");
    const int cost = price->amount;
    // A master above the display wins over any other in the world, which matters when there are
    // several.
    Packwarden* master = GetComponentInParent<Packwarden>(true);
    if (!master && world()) master = world()->FindFirstObjectByType<Packwarden>();
    Wallet* wallet = master ? master->GetWallet() : nullptr;
    if (!wallet) return refuse("no wallet to pay from.");
    // The existence check matters for a price of 0: an unknown currency reads as amount 0, which
    // would otherwise pass.
    if (!wallet->CurrencyExists(currency) || wallet->GetCurrencyAmount(currency) < cost)
        return refuse("not enough " + currency + ".");
    // Placing the item comes before payment because it can fail for lack of room, and a failed
    // AddItem changes nothing.
    if (!master->AddItem(inventoryName, item, 1)) return refuse("it does not fit in the inventory.");
    wallet->AddCurrency(currency, -cost);
    wallet->RaiseCurrencyChanged();
    Log::Info("[Packwarden] Bought {0} for {1} {2}.", item, cost, currency);
    return true;
}

void Tallyboard::Price::Reflect(TypeBuilder<Price>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("currency", &Price::currency)
        .Field("amount", &Price::amount);
}

// The name Buy is bound to BuyAction, which drops the bool result.
void Tallyboard::Reflect(TypeBuilder<Tallyboard>& b) {
    b.Field("item", &Tallyboard::item)
        .Field("buyPrices", &Tallyboard::buyPrices)
        .Field("inventoryName", &Tallyboard::inventoryName)
        .Method("GetBuyPrice", &Tallyboard::GetBuyPrice)
        .Method("Buy", &Tallyboard::BuyAction);
}

using Price = Tallyboard::Price;
PLATFORM_REGISTER_TYPE(Price, "Packwarden.Tallyboard.Price")
PLATFORM_REGISTER_TYPE(Tallyboard, "Packwarden.Tallyboard")

}  // namespace platform::packwarden
