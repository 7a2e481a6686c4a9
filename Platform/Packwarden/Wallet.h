// `Wallet` ("Packwarden.Wallet"): the player's named currencies ("Gold Coins", "Gold"), on the
// inventory master's object. Amounts stay within 0..`maxAmount`.
//
// `AddCurrency` adds (or, with a negative amount, takes) and answers whether it did: an add that
// would leave the range, or a currency that does not exist, changes nothing and answers false.
// It does not raise `OnCurrencyChanged`; the caller does (`RaiseCurrencyChanged`), so that several
// changes are announced once. `ResetCurrency` sets the amount to 0 and raises the event; a missing
// currency gives the warning "[Packwarden] Currency '<name>' does not exist in the wallet.".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Reflection/Callback.h"

namespace platform::packwarden {

class Wallet : public Behaviour {
    PLATFORM_OBJECT(Wallet, Behaviour)
public:
    struct Currency {
        PLATFORM_RECORD(Currency)
        std::string name;
        int amount = 0;
        int maxAmount = 999999;
    };

    std::vector<Currency> currencies;
    Callback<> OnCurrencyChanged;

    bool CurrencyExists(const std::string& name) const;
    bool AddCurrency(const std::string& name, int amount);
    // 0 for a missing currency.
    int GetCurrencyAmount(const std::string& name) const;
    void ResetCurrency(const std::string& name);
    void RaiseCurrencyChanged() { OnCurrencyChanged.Raise(); }

    Currency* Find(std::string_view name);
    const Currency* Find(std::string_view name) const;
};

}  // namespace platform::packwarden
