// Reflection, event lists and callbacks.
#include <gtest/gtest.h>

#include "Platform/Core/Maths.h"
#include "Platform/Core/World.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Reflection/EventList.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

class Target : public Behaviour {
    PLATFORM_OBJECT(Target, Behaviour)
public:
    // Event list calls that give a type name instead of an object find their target through this
    // slot, which is why it is registered as a static field.
    static inline Ref<Target> Instance;
    float speed = 1.5f;
    std::vector<int> counts;
    EventList<> onHit;
    EventList<float> onValue;
    void SetSpeed(float v) { speed = v; }
    void Hit() { Record().push_back("Hit:" + name()); }
    void Take(float v) { Record().push_back("Take:" + FormatFloat(v)); }
    float Speed() const { return speed; }
    // Reads the member directly, so a test can confirm that a write made through reflection
    // reached the real field.
    int secret() const { return hidden; }

private:
    int hidden = 7;
};
void Target::Reflect(TypeBuilder<Target>& b) {
    // What is registered here decides what lookups see: hidden is entered as private, so a search
    // for public fields misses it, and Speed has a getter only, so it can be read but not written.
    b.StaticField("Instance", &Target::Instance)
        .Field("speed", &Target::speed)
        .Field("counts", &Target::counts)
        .Field("onHit", &Target::onHit)
        .PrivateField("hidden", &Target::hidden)
        .Property("Speed", &Target::Speed)
        .Method("SetSpeed", &Target::SetSpeed)
        .Method("Hit", &Target::Hit)
        .Method("Take", &Target::Take);
}
PLATFORM_REGISTER_TYPE(Target, "Tests.Target")

// A line of declared types and an interface beside it, for component lookups by type.
struct IMarked {
    // A plain C++ struct without PLATFORM_OBJECT, so it stands outside the registered line of
    // types that components belong to.
    virtual ~IMarked() = default;
};
class LineBase : public Behaviour {
    PLATFORM_OBJECT(LineBase, Behaviour)
};
void LineBase::Reflect(TypeBuilder<LineBase>&) {}
PLATFORM_REGISTER_TYPE(LineBase, "Tests.LineBase")
class LineMid : public LineBase, public IMarked {
    // Names LineBase, the direct parent, as the base; the lookup test counts on a LineMid passing
    // for a LineBase.
    PLATFORM_OBJECT(LineMid, LineBase)
};
void LineMid::Reflect(TypeBuilder<LineMid>&) {}
PLATFORM_REGISTER_TYPE(LineMid, "Tests.LineMid")

using Seq = std::vector<std::string>;
using ReflectionTest = testing_support::TestWorld;

TEST_F(ReflectionTest, FindsPrivateIntFieldAndOneFloatMethodByName) {
    Target* t = Spawn<Target>("T")->GetComponent<Target>();
    const TypeInfo* type = t->GetType();
    // Find takes the short name, although the type was registered as "Tests.Target".
    EXPECT_EQ(type, TypeRegistry::Find("Target"));
    EXPECT_EQ(type, TypeRegistry::FindByQualifiedName(type->AssemblyQualifiedName()));
    EXPECT_EQ(type->AssemblyQualifiedName(),
              "Tests.Target, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(type->base, TypeOf<Behaviour>());

    // kAnyAccess is what lets the search reach a private field; the same search with kPublic
    // returns null below.
    const FieldInfo* hidden = type->FindField("hidden", kInstance | kAnyAccess);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isPublic);
    EXPECT_EQ(hidden->type, TypeOf<int>());
    EXPECT_EQ(hidden->get(t).AsInt(), 7);
    EXPECT_TRUE(hidden->set(t, Value(9)));
    EXPECT_EQ(t->secret(), 9);
    EXPECT_EQ(type->FindField("hidden", kInstance | kPublic), nullptr);
    EXPECT_FALSE(hidden->set(t, Value(2.5f)));  // an int field takes ints only

    const TypeInfo* floatParam[] = {TypeOf<float>()};
    const MethodInfo* m = type->FindMethod("SetSpeed", floatParam, kPublic | kInstance);
    ASSERT_NE(m, nullptr);
    Value arg(4.25f);
    EXPECT_TRUE(m->invoke(t, std::span<const Value>(&arg, 1), nullptr));
    EXPECT_EQ(t->speed, 4.25f);
    // Parameter types must match exactly. An int could be converted to float in a C++ call, but
    // the lookup does not accept it for a float parameter.
    const TypeInfo* intParam[] = {TypeOf<int>()};
    EXPECT_EQ(type->FindMethod("SetSpeed", intParam), nullptr);

    const PropertyInfo* p = type->FindProperty("Speed", kPublic | kInstance);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->CanRead());
    EXPECT_FALSE(p->CanWrite());
    EXPECT_EQ(p->get(t).AsFloat(), 4.25f);
    // Inherited members are found through the base chain.
    EXPECT_NE(type->FindProperty("enabled"), nullptr);
    EXPECT_EQ(TypeOf<std::vector<int>>()->element, TypeOf<int>());
}

TEST_F(ReflectionTest, EventListCallsPersistentThenRuntimeSkippingDestroyedTargets) {
    SceneObject* a = Spawn<Target>("A");
    SceneObject* b = Spawn<Target>("B");
    Target* ta = a->GetComponent<Target>();
    // The target need not be the list's owner. B is added first and called first, so the order is
    // that of adding.
    ta->onHit.AddPersistentCall(
        {b->GetComponent<Target>()->handle(), "", "Hit", PersistentCall::Mode::Void, {}});
    ta->onHit.AddPersistentCall(
        {a->GetComponent<Target>()->handle(), "", "Hit", PersistentCall::Mode::Void, {}});
    // Declared before the listener so that the lambda can capture it by reference: the real token
    // is known only after AddListener returns, and the lambda reads it later, during Invoke.
    int token = 0;
    token = ta->onHit.AddListener([&] {
        Record().push_back("runtime");
        // A listener added while the list is being invoked is not called in that round, so "late"
        // is missing from the first sequence.
        ta->onHit.AddListener([] { Record().push_back("late"); });
        ta->onHit.RemoveListener(token);
    });
    ta->onHit.Invoke();
    EXPECT_EQ(Record(), (Seq{"Hit:B", "Hit:A", "runtime"}));
    Record().clear();
    world().DestroyImmediate(b);
    // Drops the "late" listener, which would otherwise be recorded now. The call on B is still in
    // the list but is skipped because B is gone.
    ta->onHit.RemoveAllListeners();  // runtime only
    ta->onHit.Invoke();
    EXPECT_EQ(Record(), (Seq{"Hit:A"}));
}

TEST_F(ReflectionTest, EventListFixedDynamicAndSingletonTargets) {
    SceneObject* a = Spawn<Target>("A");
    Target* ta = a->GetComponent<Target>();
    ta->onValue.AddPersistentCall({ta->handle(), "", "Take", PersistentCall::Mode::Dynamic, {}});
    // Fixed mode passes the stored 0.5 whatever Invoke is given, while Dynamic mode passes
    // Invoke's own argument. The target is looked up at each Invoke, so setting Instance later is
    // enough to make this call work.
    ta->onValue.AddPersistentCall({{}, "Target", "Take", PersistentCall::Mode::Fixed, Value(0.5f)});
    ta->onValue.Invoke(2.0f);
    EXPECT_EQ(Record(), (Seq{"Take:2"}));  // no live Instance: skipped with a warning
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "no live instance"));
    Target::Instance = ta;
    Record().clear();
    ta->onValue.Invoke(3.0f);
    EXPECT_EQ(Record(), (Seq{"Take:3", "Take:0.5"}));
}

struct Listener {
    void On(int v) { Record().push_back("L" + std::to_string(v)); }
};

TEST_F(ReflectionTest, CallbackIdentityRemovalAndSelfRemovalMidRaise) {
    Callback<int> cb;
    Listener l1, l2;
    cb.Add(&l1, &Listener::On);
    int token = 0;
    token = cb.Add([&](int v) {
        Record().push_back("self" + std::to_string(v));
        // Removing itself in the middle of a raise must not make the raise skip l2, which comes
        // next.
        cb.Remove(token);
    });
    cb.Add(&l2, &Listener::On);
    cb.Raise(1);
    // A listener is identified by object and method together, so l2 stays although it uses the
    // same method.
    cb.Remove(&l1, &Listener::On);
    cb.Raise(2);
    // The digit is the raised value, not the listener. Raise(1) gives L1 from l1, self1, and L1
    // from l2; Raise(2) reaches only l2 and gives L2.
    EXPECT_EQ(Record(), (Seq{"L1", "self1", "L1", "L2"}));

    // Listeners on destroyed engine objects are skipped.
    Callback<> onPing;
    SceneObject* o = Spawn<Target>("T");
    onPing.Add(o->GetComponent<Target>(), &Target::Hit);
    world().DestroyImmediate(o);
    Record().clear();
    onPing.Raise();
    EXPECT_TRUE(Record().empty());
}

TEST(MathsTest, RoundingHalvesToEvenAndSaturates) {
    struct Case {
        double in;
        // Halves go to the even neighbour, so 108.5 gives 108 and 109.5 gives 110. 0.7 * 10 comes
        // to exactly 7 in double, so cutting it off also gives 7. Values outside the int range are
        // clamped and NaN gives 0, because converting them directly is undefined in C++.
        int round, trunc;
    } cases[] = {{108.5, 108, 108},
                 {109.5, 110, 109},
                 {-2.5, -2, -2},
                 {2.5, 2, 2},
                 {3.5, 4, 3},
                 {0.7 * 10, 7, 7},
                 {1e300, INT_MAX, INT_MAX},
                 {-1e300, INT_MIN, INT_MIN},
                 {INFINITY, INT_MAX, INT_MAX},
                 {-INFINITY, INT_MIN, INT_MIN},
                 {NAN, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(TruncToInt(c.in), c.trunc) << c.in;
    }
    // Plain int arithmetic would overflow in both lines, which is undefined, so the helpers stop
    // at the limit instead.
    EXPECT_EQ(SaturatingAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(SaturatingMul(INT_MIN, 2), INT_MIN);
}

TEST(MathsTest, EulerAnglesRoundTripInZXYOrder) {
    Vector3 cases[] = {{10, 20, 30}, {0, 90, 0}, {45, 0, 0}, {0, 0, 270}, {350, 181, 5}};
    for (const Vector3& e : cases) {
        Quaternion q = EulerToQuat(e);
        Vector3 back = QuatToEuler(q);
        Quaternion q2 = EulerToQuat(back);
        // Compares the rotations and not the angles, because different angle triples can describe
        // the same rotation and the one that comes back may differ from the one put in.
        EXPECT_LT(Angle(q, q2), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    // Yaw 90 turns +Z forward into +X.
    Vector3 f = Forward(EulerToQuat({0, 90, 0}));
    EXPECT_NEAR(f.x, 1, 1e-6);
    EXPECT_NEAR(f.z, 0, 1e-6);
    // Z is applied first, then X, then Y.
    Quaternion q = EulerToQuat({30, 40, 50});
    // The rightmost factor acts first, so the 50 degrees about Z stand last in the product and the
    // 40 about Y stand first.
    Quaternion manual = AngleAxis(40, {0, 1, 0}) * AngleAxis(30, {1, 0, 0}) * AngleAxis(50, {0, 0, 1});
    EXPECT_LT(Angle(q, manual), 1e-3f);
    // An argument may be used more than once, whole floats are written without decimals, and 0.1f
    // comes out in its short form.
    EXPECT_EQ(Format("{0} {1} {2} {0}", 1.0f, true, 0.1f), "1 True 0.1 1");
}

}  // namespace

TEST_F(ReflectionTest, ComponentLookupsByTypeFollowTheClassLine) {
    SceneObject* o = Spawn<Target, LineMid, LineBase>("O");
    // Index 2 is the LineMid although it is second in the Spawn list, because the object already
    // holds one component ahead of them.
    Component* mid = o->components()[2];
    EXPECT_EQ(o->GetComponent<LineBase>(), mid);  // the first in component order that is one
    EXPECT_EQ(o->GetComponent<LineMid>(), mid);
    // The IMarked part of a LineMid may lie at another address than its Component part, so the
    // expected pointer has to come from dynamic_cast.
    EXPECT_EQ(o->GetComponent<IMarked>(), dynamic_cast<IMarked*>(mid));
    EXPECT_EQ(o->GetComponent<Behaviour>(), o->GetComponent<Target>());
    // A LineMid counts as a LineBase but not the other way round, hence two of one and one of the
    // other.
    EXPECT_EQ(o->GetComponents<LineBase>().size(), 2u);
    EXPECT_EQ(o->GetComponents<LineMid>().size(), 1u);
    EXPECT_EQ(o->GetComponent<Collider>(), nullptr);
    EXPECT_EQ(ObjectCast<LineMid>(o), nullptr);  // an object is not a component
    EXPECT_EQ(ObjectCast<LineMid>(nullptr), nullptr);
}
