// `Tallyboard` ("Packwarden.Tallyboard"): a shop's display of one item for sale, with its buy
// price in each currency it can be bought with.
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

    // The buy price in that currency; 0 when the item has no price in it.
    int GetBuyPrice(const std::string& currency) const;
};

}  // namespace platform::packwarden
