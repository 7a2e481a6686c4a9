// The smaller creature components: creation by type name, lock-on targets, pickable items, tags.
#include <gtest/gtest.h>

#include "Platform/Brakken/EyeBlink.h"
#include "Platform/Brakken/LockOn.h"
#include "Platform/Brakken/Pickable.h"
#include "Platform/Brakken/Tags.h"
#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::brakken;

namespace {

using CreatureComponentsTest = testing_support::TestWorld;

// Adds all twelve components to one object, looking each up by its registered name. The second
// list holds plain records, which are not components and need createRecord instead.
TEST_F(CreatureComponentsTest, EveryComponentIsCreatedByItsTypeName) {
    SceneObject* o = Spawn("Creature");
    for (const char* name :
         {"Brakken.Tarrowkin", "Brakken.Stats", "Brakken.WeaponManager", "Brakken.Weapon",
          "Brakken.DamageReceiver", "Brakken.Damager", "Brakken.AttackTrigger", "Brakken.Tags",
          "Brakken.SaddleRelay", "Brakken.Pickable", "Brakken.LockOn", "Brakken.EyeBlink"}) {
        const TypeInfo* t = TypeRegistry::Find(name);
        // An assertion, since the type is dereferenced on the next line.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->IsSubclassOf(TypeOf<Behaviour>())) << name;
        Component* c = o->AddComponent(t);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->GetType(), t) << name;
    }
    for (const char* name :
         {"Brakken.Stat", "Brakken.StatModifier", "Brakken.Holster", "Brakken.Identifier"}) {
        const TypeInfo* t = TypeRegistry::Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->createRecord) << name;
    }
}

TEST_F(CreatureComponentsTest, LockOnInstanceTargetsAndReset) {
    // Instance is static, so this also needs earlier tests to have left none behind.
    EXPECT_FALSE(LockOn::Instance);
    SceneObject* holder = Spawn<LockOn>("Player");
    LockOn* lockOn = holder->GetComponent<LockOn>();
    Spawn<LockOn>("Second");
    EXPECT_EQ(LockOn::Instance.get(), lockOn);  // the first to wake keeps it

    SceneObject* a = Spawn("A");
    SceneObject* b = Spawn("B");
    lockOn->AddTarget(a);
    lockOn->AddTarget(b);
    // A repeated target is ignored: the list checked below holds a once, in the order first added.
    lockOn->AddTarget(a);
    // Only objects on the target list can be locked.
    EXPECT_FALSE(lockOn->LockTarget(Spawn("Stranger")));
    EXPECT_TRUE(lockOn->LockTarget(a));
    // Clears the lock but keeps the list.
    lockOn->ResetLockOn();
    EXPECT_EQ(lockOn->CurrentTarget(), nullptr);
    EXPECT_EQ(lockOn->Targets(), (std::vector<SceneObject*>{a, b}));

    lockOn->LockTarget(b);
    // Removing the locked target releases the lock too. That leaves only a, which drops out by
    // itself when destroyed.
    lockOn->RemoveTarget(b);
    EXPECT_EQ(lockOn->CurrentTarget(), nullptr);
    world().DestroyImmediate(a);
    EXPECT_TRUE(lockOn->Targets().empty());

    // Second is still alive but does not take over; Instance stays empty until another LockOn
    // wakes.
    world().DestroyImmediate(holder);
    EXPECT_FALSE(LockOn::Instance);
    SceneObject* next = Spawn<LockOn>("Next");
    EXPECT_EQ(LockOn::Instance.get(), next->GetComponent<LockOn>());
}

TEST_F(CreatureComponentsTest, PickableRaisesPickedOnceWithThePickerAndHides) {
    SceneObject* item = Spawn<Pickable>("Sword");
    Pickable* p = item->GetComponent<Pickable>();
    SceneObject* player = Spawn("Player");
    std::vector<SceneObject*> pickers;
    // The listener writes to a local vector by reference, and the token is what removes it again.
    int token = p->onPicked.AddListener([&](const Ref<SceneObject>& who) { pickers.push_back(who.get()); });
    EXPECT_TRUE(p->Pick(player));
    EXPECT_FALSE(p->Pick(player));
    EXPECT_EQ(pickers, (std::vector<SceneObject*>{player}));
    EXPECT_FALSE(item->activeSelf());

    // Allows a second pick, now without hiding and without the listener. It must succeed even with
    // a null picker, leave the recorded pickers at one and the item active.
    p->ResetPicked();
    p->hideOnPick = false;
    p->onPicked.RemoveListener(token);
    item->SetActive(true);
    EXPECT_TRUE(p->Pick(nullptr));
    EXPECT_EQ(pickers.size(), 1u);
    EXPECT_TRUE(item->activeSelf());
}

TEST_F(CreatureComponentsTest, RidingMarkerIsFoundOnActiveAncestorsAndTagsMatchExactly) {
    SceneObject* horse = Spawn<EyeBlink>("Horse");
    SceneObject* rider = SpawnChild<Tags>(horse, "Player");
    // The rider has no EyeBlink of its own, so the search must climb to the horse.
    EXPECT_EQ(rider->GetComponentInParent<EyeBlink>(), horse->GetComponent<EyeBlink>());
    EXPECT_EQ(Spawn("OnFoot")->GetComponentInParent<EyeBlink>(), nullptr);

    Tags* tags = rider->GetComponent<Tags>();
    tags->tags = {"Player", "Rider"};
    EXPECT_TRUE(tags->HasTag("Rider"));
    // Tags are compared with case.
    EXPECT_FALSE(tags->HasTag("rider"));
}

}  // namespace
