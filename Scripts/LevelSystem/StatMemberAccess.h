// Reads and writes the members of a creature stat by member name, trying fixed lists of names in a
// fixed order, so that any stat type offering one of the listed members is served. The base maximum
// and base regeneration rate of each stat are read once, at first use, and cached under the stat
// name the caller gives; later applications compute base plus bonus from that same start, so
// bonuses never pile up.
//
// Owned by `PlayerLevelSystem` and `EnemyLevelScaler`, each instance with its own caches.
//
// Int members: a float written to an int member (property, field or one-int method argument) is
// rounded half to even and saturates at the int range (+infinity gives the largest int, not the
// smallest); NaN writes nothing (the member still counts as found, so the trial ends there).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Brakken/Stats.h"
#include "Platform/Reflection/TypeInfo.h"

// A reflected instance: its runtime type and its address.
struct ReflectedObject {
    const platform::TypeInfo* type = nullptr;
    void* instance = nullptr;
    explicit operator bool() const { return type && instance; }
};

class StatMemberAccess {
public:
    // The stat named `statName` of `s` gets maximum max(1, base + bonus); with `refill` its value
    // is set to that maximum. A blank name or a stat `s` lacks: nothing happens.
    void TryIncreaseStatMax(platform::brakken::Stats* s, const std::string& statName, float bonus,
                            bool refill);
    // Regeneration rate max(0, base rate + bonus); with `enableRegen` regeneration is switched on.
    void TrySetStatRegenRate(platform::brakken::Stats* s, const std::string& statName, float bonusRegen,
                             bool enableRegen);

    // Maximum = max(1, cached base maximum + bonus); with `refill` the value is set to it.
    void IncreaseMax(ReflectedObject stat, const std::string& key, float bonus, bool refill);
    // The rate to set: max(0, cached base rate + bonus).
    float RegenRate(ReflectedObject stat, const std::string& key, float bonus);

    float GetOrCacheBaseMax(ReflectedObject stat, const std::string& key);
    float GetOrCacheBaseRegen(ReflectedObject stat, const std::string& key);

    static std::optional<float> ReadFloatMember(ReflectedObject obj, std::string_view name);
    static std::optional<float> ReadNestedFloatReferenceValue(ReflectedObject obj, std::string_view name);
    static void SetStatMax(ReflectedObject stat, float max);
    static void SetStatValue(ReflectedObject stat, float value);
    static bool TryInvoke(ReflectedObject obj, std::string_view method, float arg);
    static bool WriteFloatMember(ReflectedObject obj, std::string_view name, float value);

    static bool IsBlank(const std::string& s);

    const std::map<std::string, float>& baseMaxCache() const { return baseMaxCache_; }
    const std::map<std::string, float>& baseRegenCache() const { return baseRegenCache_; }

private:
    std::map<std::string, float> baseMaxCache_;
    std::map<std::string, float> baseRegenCache_;
};
