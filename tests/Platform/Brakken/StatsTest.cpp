// Creature stats: member access by name through reflection, regeneration in game time, and
// stats of their own for instantiated copies.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Platform/Brakken/Stats.h"
#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::brakken;

namespace {

using StatsTest = testing_support::TestWorld;

// A boxed object reached only through its runtime type, as game code does when it serves any
// stat type that offers one of a list of member names.
struct Boxed {
    // Neither member owns anything: data is a raw address into a record that some shared_ptr
    // elsewhere has to keep alive while the Boxed is in use.
    const TypeInfo* type;
    void* data;
};

// The Value made here dies on return, so the address stays good only as long as the stat has
// another owner. Boxing shares the stat and does not copy it, which the caller confirms by
// comparing data with health.get(); writes through the Boxed therefore change the component's own
// stat.
Boxed BoxStat(const std::shared_ptr<Stat>& stat) {
    Value v = ValueTraits<std::shared_ptr<Stat>>::To(stat);
    return {v.AsRecord().type, v.AsRecord().data.get()};
}

// Types are told apart by the address of their TypeInfo, so a property or field of another numeric
// type is not accepted.
bool IsFloatOrInt(const TypeInfo* t) {
    return t == TypeOf<float>() || t == TypeOf<int>();
}

// Readers and writers with the lookup rules of the trials (names match exactly).
std::optional<float> ReadFloatMember(const Boxed& o, const std::string& name,
                                     std::vector<std::string>& trail) {
    // A property that is missing, unreadable or of another type does not end the search; the field
    // of the same name is tried next.
    if (const PropertyInfo* p = o.type->FindProperty(name, kPublic | kAnyBinding);
        p && IsFloatOrInt(p->type) && p->CanRead()) {
        trail.push_back("read property " + name);
        return p->get(o.data).AsFloat();
    }
    // Fields are searched with kAnyAccess while properties need kPublic, so reading reaches
    // further than WriteFloatMember, which asks for public fields.
    if (const FieldInfo* f = o.type->FindField(name, kInstance | kAnyAccess); f && IsFloatOrInt(f->type)) {
        trail.push_back("read field " + name);
        // The trail entry is already added at this point, so a "read field" line can still go with
        // an empty result when the field holds no number.
        return f->get(o.data).IsNumber() ? std::optional<float>(f->get(o.data).AsFloat()) : std::nullopt;
    }
    trail.push_back("no member " + name);
    return std::nullopt;
}

// Looks for an overload taking a float, then for one taking an int, which gets the argument
// rounded. False means either that no overload was found or that the call itself reported failure;
// the trail tells the two apart.
bool TryInvoke(const Boxed& o, const std::string& name, float arg, std::vector<std::string>& trail) {
    const TypeInfo* floatParam[] = {TypeOf<float>()};
    const TypeInfo* intParam[] = {TypeOf<int>()};
    const MethodInfo* m = o.type->FindMethod(name, floatParam, kPublic | kAnyBinding);
    Value v(arg);
    if (!m) {
        m = o.type->FindMethod(name, intParam, kPublic | kAnyBinding);
        v = Value(RoundToInt(arg));
    }
    if (!m) {
        trail.push_back("no method " + name);
        return false;
    }
    // The entry names the parameter type, which shows which overload was chosen: "call
    // SetValue(Single)" is the float one.
    trail.push_back("call " + name + "(" + m->parameters[0]->name + ")");
    return m->invoke(o.data, std::span<const Value>(&v, 1), nullptr);
}

// Tries a writable float or int property, then a public field, rounding the value for an int
// target. Once a member is chosen its setter's result is returned as it is, so a refused write
// does not move on to the field.
bool WriteFloatMember(const Boxed& o, const std::string& name, float value, std::vector<std::string>& trail) {
    if (const PropertyInfo* p = o.type->FindProperty(name, kPublic | kAnyBinding); p && p->CanWrite()) {
        if (p->type == TypeOf<float>() || p->type == TypeOf<int>()) {
            trail.push_back("write property " + name);
            return p->set(o.data, p->type == TypeOf<int>() ? Value(RoundToInt(value)) : Value(value));
        }
    }
    if (const FieldInfo* f = o.type->FindField(name, kPublic | kAnyBinding); f && IsFloatOrInt(f->type)) {
        trail.push_back("write field " + name);
        return f->set(o.data, f->type == TypeOf<int>() ? Value(RoundToInt(value)) : Value(value));
    }
    trail.push_back("no writable member " + name);
    return false;
}

TEST_F(StatsTest, MemberTrialsByNameEndOnTheDocumentedMembers) {
    Stats* stats = Spawn<Stats>("Player")->GetComponent<Stats>();
    auto health = stats->AddStat("Health", 80, 0, 100, 0.5f);
    health->SetRegenRate(2.0f);  // the default rate stays the designed one
    health->SetRegenRate(3.0f);
    Boxed o = BoxStat(stats->GetStat("Health"));
    ASSERT_EQ(o.type, TypeRegistry::Find("Brakken.Stat"));
    ASSERT_EQ(o.data, health.get());

    // Each trial stops at the first member that serves it.
    std::vector<std::string> trail;
    std::optional<float> baseMax;
    // "MaxValue" answers at once, so the other three spellings leave no entry in the trail.
    for (const char* n : {"MaxValue", "maxValue", "Max", "max"})
        if ((baseMax = ReadFloatMember(o, n, trail))) break;
    std::optional<float> baseRegen = ReadFloatMember(o, "DefaultRegenRate", trail);
    // The dereference relies on the loop above having found a maximum; here 100 + 12 gives 112.
    float newMax = *baseMax + 12;
    // The second call runs only if the first returns false. Both fail here, so the trail gets two
    // "no method" entries before any member is written.
    bool maxWritten = TryInvoke(o, "SetMaxValue", newMax, trail) || TryInvoke(o, "SetMax", newMax, trail);
    // The maxWritten guard turns the remaining rounds into no-ops after the first successful
    // write, so one write entry is expected.
    for (const char* n : {"MaxValue", "maxValue", "Max", "max"})
        if (!maxWritten) maxWritten = WriteFloatMember(o, n, newMax, trail);
    // This has to follow the write of the maximum: with the old limit of 100 still in place, 112
    // would be cut down to 100.
    bool valueSet = TryInvoke(o, "SetValue", newMax, trail);

    EXPECT_EQ(trail, (std::vector<std::string>{"read property MaxValue", "read property DefaultRegenRate",
                                               "no method SetMaxValue", "no method SetMax",
                                               "write property MaxValue", "call SetValue(Single)"}));
    EXPECT_EQ(baseMax, 100.0f);
    // The regeneration rate was set to 2 and then 3, yet the default still reads as the 0.5 given
    // to AddStat.
    EXPECT_EQ(baseRegen, 0.5f);
    EXPECT_TRUE(maxWritten);
    EXPECT_TRUE(valueSet);
    // The writes reached the component's own stat.
    EXPECT_EQ(stats->GetStat("Health")->MaxValue(), 112.0f);
    EXPECT_EQ(stats->GetStat("Health")->Value(), 112.0f);

    // No one-parameter maximum setter of any type exists; the member lists agree.
    for (const MethodInfo& m : o.type->methods)
        EXPECT_TRUE(m.name != "SetMaxValue" && m.name != "SetMax") << m.name;
    const PropertyInfo* maxProp = o.type->FindProperty("MaxValue", kPublic | kInstance);
    ASSERT_NE(maxProp, nullptr);
    EXPECT_TRUE(maxProp->CanRead() && maxProp->CanWrite());
    const PropertyInfo* regenProp = o.type->FindProperty("DefaultRegenRate", kPublic | kInstance);
    ASSERT_NE(regenProp, nullptr);
    EXPECT_EQ(regenProp->type, TypeOf<float>());
}

TEST_F(StatsTest, ValueStaysWithinBoundsAndPinningFollowsNames) {
    Stats* stats = Spawn<Stats>()->GetComponent<Stats>();
    auto s = stats->AddStat("Health", 50, 10, 100);
    // Each row acts on the state the previous row left, so the order matters. For example, "max
    // lowered under value" sets 90, then a maximum of 60 pulls the value to 60, and the next row
    // expects that 60 to survive a maximum of 220.
    struct Case {
        const char* what;
        std::function<void()> act;
        float value, max;
    } cases[] = {
        {"above max", [&] { s->SetValue(500); }, 100, 100},
        {"below min", [&] { s->SetValue(-5); }, 10, 100},
        {"max lowered under value", [&] { s->SetValue(90), s->SetMaximum(60); }, 60, 60},
        {"max raised keeps value", [&] { s->SetMaximum(220); }, 60, 220},
        {"NaN refused", [&] { s->SetValue(NAN), s->SetMaximum(NAN); }, 60, 220},
        {"set by name", [&] { stats->SetStatValue("Health", 120); }, 120, 220},
        {"unknown name", [&] { stats->SetStatValue("Mana", 1); }, 120, 220},
    };
    // The actions run here, not while the table is built, so each is checked before the next one
    // changes the stat.
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(s->Value(), c.value) << c.what;
        EXPECT_EQ(s->MaxValue(), c.max) << c.what;
    }
    EXPECT_EQ(stats->PinnedStat(), nullptr);
    stats->PinStat("Health");
    EXPECT_EQ(stats->PinnedStat(), s);
    // Pinning an unknown name clears the earlier pin instead of leaving "Health" pinned.
    stats->PinStat("Mana");
    EXPECT_EQ(stats->PinnedStat(), nullptr);
    EXPECT_EQ(stats->GetStat("health"), nullptr);  // exact names only
}

TEST_F(StatsTest, RegenerationRisesInGameTimeAndStopsAtMaximum) {
    Stats* stats = Spawn<Stats>()->GetComponent<Stats>();
    // Starts at 50 in a range of 0 to 60 and regenerates 4 per second, so one second should add 4.
    auto stamina = stats->AddStat("Stamina", 50, 0, 60, 4, true);
    auto idle = stats->AddStat("Health", 50, 0, 60, 4, false);  // switched off: never moves

    Frames(1);  // start
    float before = stamina->Value();
    Seconds(1.0);
    EXPECT_NEAR(stamina->Value() - before, 4.0f, 1e-3f);

    // The paused value is sampled after one frame at scale zero, so the comparison spans frames
    // that ran entirely paused.
    world().SetTimeScale(0);
    Frames(1);
    float paused = stamina->Value();
    Frames(64);
    EXPECT_EQ(stamina->Value(), paused);

    world().SetTimeScale(1);
    // Ten seconds at 4 per second would add 40, far more than the 6 or so still missing, so an
    // exact 60 shows the cap at work.
    Seconds(10.0);
    EXPECT_EQ(stamina->Value(), 60.0f);
    EXPECT_EQ(idle->Value(), 50.0f);

    // Spending lowers it; regeneration brings it back.
    stamina->SetValue(59);
    // Half a second offers 2 points where 1 is missing, so the value ends on the maximum again.
    Seconds(0.5);
    EXPECT_EQ(stamina->Value(), 60.0f);
}

TEST_F(StatsTest, InstantiatedCopiesOwnTheirStats) {
    SceneObject* tmpl = world().CreateTemplate("Wolf");
    tmpl->AddComponent<Stats>()->AddStat("Health", 100, 0, 100);
    SceneObject* a = world().Instantiate(*tmpl);
    SceneObject* b = world().Instantiate(*tmpl);
    // Only the first copy is changed, in both maximum and value. If Instantiate shared the Stat
    // pointer, the second copy or the template would show 220 or 5 instead of 100.
    a->GetComponent<Stats>()->GetStat("Health")->SetMaximum(220);
    a->GetComponent<Stats>()->SetStatValue("Health", 5);
    EXPECT_EQ(b->GetComponent<Stats>()->GetStat("Health")->Value(), 100.0f);
    EXPECT_EQ(b->GetComponent<Stats>()->GetStat("Health")->MaxValue(), 100.0f);
    EXPECT_EQ(tmpl->GetComponent<Stats>()->GetStat("Health")->MaxValue(), 100.0f);
}

}  // namespace
