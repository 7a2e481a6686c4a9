// Damagers and attack triggers: found by simple type name, stat modifiers reached and rewritten by
// member name, and hits landing on a damage receiver.
#include <gtest/gtest.h>

#include "Platform/Brakken/AttackTrigger.h"
#include "Platform/Brakken/DamageReceiver.h"
#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"
#include "Platform/Random/Random.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::brakken;

namespace {

using DamagerTest = testing_support::TestWorld;

TEST_F(DamagerTest, TypesAreRecognisedBySimpleNameAndBase) {
    const TypeInfo* damager = TypeOf<Damager>();
    const TypeInfo* trigger = TypeOf<AttackTrigger>();
    EXPECT_EQ(damager->name, "Damager");
    EXPECT_EQ(damager->fullName, "Brakken.Damager");
    EXPECT_EQ(trigger->name, "AttackTrigger");
    EXPECT_EQ(trigger->base, damager);
    // An attack trigger has both modifiers; a plain damager only the first.
    EXPECT_NE(trigger->FindField("statModifier", kInstance | kAnyAccess), nullptr);
    EXPECT_NE(trigger->FindField("EnemyStatExit", kInstance | kAnyAccess), nullptr);
    EXPECT_EQ(damager->FindField("EnemyStatExit", kInstance | kAnyAccess), nullptr);

    const TypeInfo* mod = TypeOf<StatModifier>();
    EXPECT_TRUE(mod->IsValueType());
    EXPECT_FALSE(mod->IsPrimitive());
    EXPECT_FALSE(mod->IsEnumerable());
    const PropertyInfo* value = mod->FindProperty("Value", kInstance | kAnyAccess);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->CanRead() && value->CanWrite());
    EXPECT_EQ(value->type, TypeOf<float>());
}

TEST_F(DamagerTest, ScaledCopyOfTheModifierIsWrittenBackByMemberName) {
    AttackTrigger* t = Spawn<AttackTrigger>("Sword")->GetComponent<AttackTrigger>();
    t->statModifier.minValue = 10;
    t->statModifier.maxValue = 20;
    const FieldInfo* f = t->GetType()->FindField("statModifier", kInstance | kAnyAccess);

    // Reading the field boxes a copy; the copy is separate from the damager's own record.
    Value kept = f->get(t);
    ASSERT_EQ(kept.kind(), Value::Kind::Record);
    const BoxedValue& box = kept.AsRecord();
    EXPECT_EQ(box.type, TypeOf<StatModifier>());
    std::shared_ptr<void> copy = box.type->cloneRecord(box.data.get());

    // Reading "Value" draws within the range; writing it fixes both ends.
    const PropertyInfo* value = box.type->FindProperty("Value", kInstance | kAnyAccess);
    Random::SetScript({0.5f});
    float drawn = value->get(copy.get()).AsFloat();
    EXPECT_EQ(drawn, 15.0f);
    EXPECT_TRUE(value->set(copy.get(), Value(drawn * 1.6f)));
    EXPECT_TRUE(f->set(t, Value::Box(box.type, copy)));
    EXPECT_FLOAT_EQ(t->statModifier.minValue, 24.0f);
    EXPECT_FLOAT_EQ(t->statModifier.maxValue, 24.0f);
    auto* keptRecord = static_cast<const StatModifier*>(box.data.get());
    EXPECT_EQ(keptRecord->minValue, 10.0f);
    EXPECT_EQ(keptRecord->maxValue, 20.0f);

    // Unscripted draws stay inside the range, both ends included.
    StatModifier m;
    m.minValue = 3;
    m.maxValue = 4;
    for (int i = 0; i < 100; ++i) {
        float v = m.Value();
        EXPECT_TRUE(v >= 3 && v <= 4) << v;
    }
}

TEST_F(DamagerTest, HitsLandOnTheReceiverAndRecordTheDamager) {
    SceneObject* wolf = Spawn<Stats, DamageReceiver>("Wolf");
    SceneObject* paw = SpawnChild(wolf, "Paw");  // a hit on a part reaches the creature's receiver
    auto health = wolf->GetComponent<Stats>()->AddStat("Health", 100, 0, 100);
    std::vector<float> taken;
    wolf->GetComponent<DamageReceiver>()->onDamageTaken.AddListener(
        [&](const float& a) { taken.push_back(a); });

    AttackTrigger* claw = Spawn<AttackTrigger>("Claw")->GetComponent<AttackTrigger>();
    claw->statModifier.SetValue(30);
    EXPECT_TRUE(claw->TargetEntered(paw));
    EXPECT_EQ(health->Value(), 70.0f);
    EXPECT_EQ(wolf->GetComponent<DamageReceiver>()->LastDamager(), claw->sceneObject());

    // The exit modifier is off until a designer turns it on.
    EXPECT_TRUE(claw->TargetExited(wolf));
    EXPECT_EQ(health->Value(), 70.0f);
    claw->EnemyStatExit.enabled = true;
    claw->EnemyStatExit.modify = StatOption::AddValue;
    claw->EnemyStatExit.SetValue(5);
    claw->TargetExited(wolf);
    EXPECT_EQ(health->Value(), 75.0f);

    wolf->GetComponent<DamageReceiver>()->ReceiveDamage(200.0f, nullptr);
    EXPECT_EQ(health->Value(), 0.0f);  // held at the minimum
    EXPECT_EQ(taken, (std::vector<float>{30, 5, 200}));
    EXPECT_EQ(wolf->GetComponent<DamageReceiver>()->LastDamager(), nullptr);

    EXPECT_FALSE(claw->DoDamage(Spawn("Rock")));
    EXPECT_FALSE(claw->DoDamage(nullptr));
}

}  // namespace
