#include "Platform/Packwarden/Tallyboard.h"

namespace platform::packwarden {

int Tallyboard::GetBuyPrice(const std::string& currency) const {
    for (const Price& p : buyPrices)
        if (p.currency == currency) return p.amount;
    return 0;
}

void Tallyboard::Price::Reflect(TypeBuilder<Price>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("currency", &Price::currency)
        .Field("amount", &Price::amount);
}

void Tallyboard::Reflect(TypeBuilder<Tallyboard>& b) {
    b.Field("item", &Tallyboard::item)
        .Field("buyPrices", &Tallyboard::buyPrices)
        .Method("GetBuyPrice", &Tallyboard::GetBuyPrice);
}

using Price = Tallyboard::Price;
PLATFORM_REGISTER_TYPE(Price, "Packwarden.Tallyboard.Price")
PLATFORM_REGISTER_TYPE(Tallyboard, "Packwarden.Tallyboard")

}  // namespace platform::packwarden
