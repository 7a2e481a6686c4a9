/*
 * Keeps a list of named currency amounts, with Find as the one lookup behind the other methods.
 * Changing an amount and announcing it are separate steps: AddCurrency leaves RaiseCurrencyChanged
 * to its caller, while ResetCurrency calls it itself.
 */
#include "Platform/Packwarden/Wallet.h"

#include "Platform/Core/Log.h"

namespace platform::packwarden {

// The pointer leads into currencies, so it must not be kept across a change to that list.
Wallet::Currency* Wallet::Find(std::string_view name) {
    for (Currency& c : currencies)
        if (c.name == name) return &c;
    return nullptr;
}

const Wallet::Currency* Wallet::Find(std::string_view name) const {
    for (const Currency& c : currencies)
        if (c.name == name) return &c;
    return nullptr;
}

bool Wallet::CurrencyExists(const std::string& name) const {
    return Find(name) != nullptr;
}

bool Wallet::AddCurrency(const std::string& name, int amount) {
    Currency* c = Find(name);
    if (!c) return false;
    // Added in 64 bits so that two large ints cannot overflow before the range check. With amount
    // 50 and maxAmount 100, adding 60 gives 110 and is refused whole, not capped; adding -50 gives
    // 0 and is accepted.
    long long result = static_cast<long long>(c->amount) + amount;
    if (result < 0 || result > c->maxAmount) return false;
    c->amount = static_cast<int>(result);
    return true;
}

// An unknown currency also gives 0; CurrencyExists tells the two apart.
int Wallet::GetCurrencyAmount(const std::string& name) const {
    const Currency* c = Find(name);
    return c ? c->amount : 0;
}

void Wallet::ResetCurrency(const std::string& name) {
    Currency* c = Find(name);
    if (!c) {
        Log::WarningAt(this, "[Packwarden] Currency '{0}' does not exist in the wallet.", name);
        return;
    }
    c->amount = 0;
    RaiseCurrencyChanged();
}

void Wallet::Currency::Reflect(TypeBuilder<Currency>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("name", &Currency::name)
        .Field("amount", &Currency::amount)
        .Field("maxAmount", &Currency::maxAmount);
}

void Wallet::Reflect(TypeBuilder<Wallet>& b) {
    b.Field("currencies", &Wallet::currencies)
        .Method("CurrencyExists", &Wallet::CurrencyExists)
        .Method("AddCurrency", &Wallet::AddCurrency)
        .Method("GetCurrencyAmount", &Wallet::GetCurrencyAmount)
        .Method("ResetCurrency", &Wallet::ResetCurrency)
        .Method("RaiseCurrencyChanged", &Wallet::RaiseCurrencyChanged);
}

using Currency = Wallet::Currency;
PLATFORM_REGISTER_TYPE(Currency, "Packwarden.Wallet.Currency")
PLATFORM_REGISTER_TYPE(Wallet, "Packwarden.Wallet")

}  // namespace platform::packwarden
