// `Tallyboard` ("Packwarden.Tallyboard"): a shop's display of one item for sale, with its buy
// price in each currency it can be bought with.
//
// `Buy(currency)` sells one of the item to the inventory master above the display (else the first
// one on an active object): when the item has a price in that currency (0 or more) and the
// master's wallet holds at least that much, the item goes into the master's inventory
// `inventoryName` and the price leaves the wallet, whose changed event is raised, and "[Packwarden]
// Bought <item> for <price> <currency>." is logged. Otherwise nothing changes and the reason is
// logged ("[Packwarden] Cannot buy <item>: ...").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"

namespace platform::packwarden {

class Tallyboard : public Behaviour {
    PLATFORM_OBJECT(Tallyboard, Behaviour)
public:
    struct Price {
        PLATFORM_RECORD(Price)
        std::string currency;
        int amount = 0;
    };

    std::string item;
    std::vector<Price> buyPrices;
    std::string inventoryName = "Main";

    // The buy price in that currency; 0 when the item has no price in it.
    int GetBuyPrice(const std::string& currency) const;
    // One item bought with `currency`; false when nothing was bought.
    bool Buy(const std::string& currency);

private:
    void BuyAction(const std::string& currency) { Buy(currency); }
};

}  // namespace platform::packwarden
