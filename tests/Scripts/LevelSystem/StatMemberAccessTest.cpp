// Stat access by member name: the trial order on several stat shapes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Platform/Brakken/Stat.h"
#include "Platform/Core/Component.h"
#include "Scripts/LevelSystem/StatMemberAccess.h"

using namespace platform;

namespace {

// Only public fields "maxValue" and "currentValue".
struct FieldStat {
    PLATFORM_RECORD(FieldStat)
    float maxValue = 80;
    float currentValue = 5;
};
void FieldStat::Reflect(TypeBuilder<FieldStat>& b) {
    b.Field("maxValue", &FieldStat::maxValue).Field("currentValue", &FieldStat::currentValue);
}

// An int property "Max" and a method SetValue(int).
struct IntStat {
    PLATFORM_RECORD(IntStat)
    int max = 100;
    int value = 0;
    int GetMax() const { return max; }
    void SetMaxProp(int v) { max = v; }
    void SetValue(int v) { value = v; }
};
void IntStat::Reflect(TypeBuilder<IntStat>& b) {
    b.Property("Max", &IntStat::GetMax, &IntStat::SetMaxProp).Method("SetValue", &IntStat::SetValue);
}

// No maximum member at all; a value field; a nested regeneration reference.
struct RegenRef {
    PLATFORM_RECORD(RegenRef)
    float Value = 2.5f;
};
void RegenRef::Reflect(TypeBuilder<RegenRef>& b) {
    b.Field("Value", &RegenRef::Value);
}
struct BareStat {
    PLATFORM_RECORD(BareStat)
    float value = 0;
    std::shared_ptr<RegenRef> regen = std::make_shared<RegenRef>();
};
void BareStat::Reflect(TypeBuilder<BareStat>& b) {
    b.Field("value", &BareStat::value).PrivateField("RegenRate", &BareStat::regen);
}

template <class T>
ReflectedObject Of(T& t) {
    return {TypeOf<T>(), &t};
}

TEST(StatMemberAccessTest, CreatureStatResolvesThroughPropertiesAndSetValue) {
    brakken::Stat stat("Health", 40, 0, 100);
    TypeOf<brakken::Stat>()->FindField("regenRate")->set(&stat, Value(1.5f));  // as designed in scene data
    StatMemberAccess a;
    // Base maximum from the property "MaxValue", base regeneration from "DefaultRegenRate".
    EXPECT_EQ(a.GetOrCacheBaseMax(Of(stat), "Health"), 100);
    EXPECT_EQ(a.GetOrCacheBaseRegen(Of(stat), "Health"), 1.5f);
    // No SetMaxValue/SetMax method: the maximum goes through the property; the value through SetValue.
    EXPECT_FALSE(StatMemberAccess::TryInvoke(Of(stat), "SetMaxValue", 1));
    EXPECT_FALSE(StatMemberAccess::TryInvoke(Of(stat), "SetMax", 1));
    a.IncreaseMax(Of(stat), "Health", 12, true);
    EXPECT_EQ(stat.MaxValue(), 112);
    EXPECT_EQ(stat.Value(), 112);
    // Bonuses do not pile up: base + second bonus.
    a.IncreaseMax(Of(stat), "Health", 30, false);
    EXPECT_EQ(stat.MaxValue(), 130);
    a.IncreaseMax(Of(stat), "Health", -500, false);
    EXPECT_EQ(stat.MaxValue(), 1);
    EXPECT_EQ(a.RegenRate(Of(stat), "Health", -9), 0);
}

TEST(StatMemberAccessTest, FieldOnlyStat) {
    FieldStat s;
    StatMemberAccess a;
    a.IncreaseMax(Of(s), "S", 10, true);
    EXPECT_EQ(s.maxValue, 90);
    EXPECT_EQ(s.currentValue, 90);
}

TEST(StatMemberAccessTest, IntMaximumRoundsHalfToEvenAndSaturates) {
    IntStat s;
    struct Case {
        float in;
        int out;
    } cases[] = {{108.5f, 108},       {109.5f, 110},   {-2.5f, -2},
                 {INFINITY, INT_MAX}, {3e9f, INT_MAX}, {-3e9f, INT_MIN}};
    for (const Case& c : cases) {
        StatMemberAccess::SetStatMax(Of(s), c.in);
        EXPECT_EQ(s.max, c.out) << c.in;
        StatMemberAccess::SetStatValue(Of(s), c.in);  // SetValue(int)
        EXPECT_EQ(s.value, c.out) << c.in;
    }
    // NaN writes nothing.
    s.max = 7;
    s.value = 8;
    StatMemberAccess::SetStatMax(Of(s), NAN);
    StatMemberAccess::SetStatValue(Of(s), NAN);
    EXPECT_EQ(s.max, 7);
    EXPECT_EQ(s.value, 8);
    StatMemberAccess a;
    EXPECT_EQ(a.GetOrCacheBaseMax(Of(s), "S"), 7);  // an int property reads as a float
}

TEST(StatMemberAccessTest, NoMaximumMemberCountsAsBase100AndNestedRegen) {
    BareStat s;
    StatMemberAccess a;
    a.IncreaseMax(Of(s), "S", 12, true);
    EXPECT_EQ(s.value, 112);  // nothing to write as maximum; the refill still sets the value
    EXPECT_EQ(a.GetOrCacheBaseRegen(Of(s), "S"), 2.5f);
    // Cached: a later change of the source does not move the base.
    s.regen->Value = 9;
    EXPECT_EQ(a.GetOrCacheBaseRegen(Of(s), "S"), 2.5f);
    s.regen.reset();
    StatMemberAccess fresh;
    EXPECT_EQ(fresh.GetOrCacheBaseRegen(Of(s), "S"), 0);
}

}  // namespace
