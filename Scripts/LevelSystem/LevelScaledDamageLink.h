// On the player: makes the player's weapons hit harder with each level. When it wakes it collects
// the creature controller's damagers on its object and all descendants (inactive ones too), matched
// by type name: a type named like the damager type, one whose immediate base is, or one named like
// the attack-trigger type. It keeps each damager's "statModifier" and "EnemyStatExit" as they are
// then. Each time it is enabled (with `applyOnEnable`) it writes into every damager a copy of the
// kept modifier whose amounts are multiplied by
//     m = 1 + damageMultiplierPerLevel x (max(1, level) - 1), clamped to [minMultiplier, maxMultiplier]
// (level 1 without a level system). Nothing applies at a level-up by itself.
//
// The members are reached by name through reflection, so any modifier type is served:
//   - a minimum and maximum amount ("minValue"/"maxValue", "MinValue"/"MaxValue", "min"/"max")
//     are both scaled, so a weapon keeps its designed spread;
//   - otherwise the first of "Value", "value", "Amount", "amount", "StatValue", "m_Value" that is a
//     float or int (a property that reads and writes, else a field) is scaled; ints round half to even;
//   - otherwise the walk descends into the record's non-primitive fields and list elements. A field
//     holding a value record hands over a copy, so only what is reached through shared records
//     changes. The walk never enters engine objects, visits each record once and stops at
//     `kMaxWalkDepth`, so cyclic data cannot run away.
// Every application starts from the amounts kept at wake: records that can be copied (value records,
// serialisable classes through JSON) are copied, and for those that cannot be the amounts read at
// wake are written back scaled, so enabling twice at one level gives the same damage.
//
// Damagers added after waking are not found; destroyed ones are skipped. Nothing is logged.
#pragma once

#include <unordered_map>
#include <vector>

#include "Platform/Core/World.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"

class LevelScaledDamageLink : public platform::Behaviour {
    PLATFORM_OBJECT(LevelScaledDamageLink, platform::Behaviour)
public:
    static constexpr int kMaxWalkDepth = 16;

    // Taken from `PlayerLevelSystem::Instance()` when waking if unset.
    platform::Ref<PlayerLevelSystem> playerLevelSystem;
    float damageMultiplierPerLevel = 0.06f;
    float minMultiplier = 1.0f;
    float maxMultiplier = 10.0f;
    bool applyOnEnable = true;

    void ApplyScaledDamage();
    // The multiplier for the level system's current level.
    float Multiplier() const;

    // One scalable amount found by the walk: a float or int field or property of a record instance.
    struct Amount {
        std::shared_ptr<void> holder;  // keeps the record instance alive
        void* instance = nullptr;
        const platform::FieldInfo* field = nullptr;
        const platform::PropertyInfo* property = nullptr;
        bool isInt = false;
        float original = 0.0f;
        int originalInt = 0;
    };
    // The amounts of `record` that scaling changes, in walk order.
    static std::vector<Amount> CollectAmounts(const platform::Value& record);
    static void WriteScaled(const std::vector<Amount>& amounts, float mult);
    // A separate copy of a value record or serialisable class, else `src` itself.
    static platform::Value DeepCloneIfPossible(const platform::Value& src, bool* copied = nullptr);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    struct KeptModifier {
        platform::Value record;  // a pristine copy, or the damager's own record when it has no copy
        bool copied = false;
        std::vector<Amount> amounts;  // without a copy: the amounts as read at wake
    };
    using ModifierCache = std::unordered_map<uint64_t, KeptModifier>;

    void CacheDamagers();
    void CacheOriginalModifiers();
    void CacheModifier(platform::Component* damager, const char* member, ModifierCache& cache);
    void TryAssignScaledModifier(platform::Component* damager, const char* memberName,
                                 const KeptModifier& kept, float mult);
    static platform::Value ReadMemberValue(platform::Component* c, const char* memberName);
    static void WriteMemberValue(platform::Component* c, const char* memberName,
                                 const platform::Value& value);

    std::vector<platform::Ref<platform::Component>> _damagers;
    ModifierCache _cachedEnterModifier;
    ModifierCache _cachedExitModifier;
};
