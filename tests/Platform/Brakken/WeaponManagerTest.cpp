// Weapon manager: holsters in list order, switching the active holster, drawing and storing, and
// the events designers wire to game code.
#include <gtest/gtest.h>

#include "Platform/Brakken/WeaponManager.h"
#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::brakken;
using testing_support::Record;

namespace {

// A designer-wired receiver of the equip event.
class EquipProbe : public Behaviour {
    PLATFORM_OBJECT(EquipProbe, Behaviour)
public:
    void OnEquipped(Ref<SceneObject> weapon) {
        Record().push_back("wired:" + (weapon ? weapon->name() : "null"));
    }
};
// The persistent call in the wired event test finds the handler by this string, so the two names
// must change together.
void EquipProbe::Reflect(TypeBuilder<EquipProbe>& b) {
    b.Method("OnEquipped", &EquipProbe::OnEquipped);
}
PLATFORM_REGISTER_TYPE(EquipProbe, "Tests.EquipProbe")

class WeaponManagerTest : public testing_support::TestWorld {
protected:
    // A player with a hand and two holster slots: "Back" holds "IronSword", "Hip" holds "Bow".
    void Build(bool useHolsters = true) {
        player = world().CreateObject("Player");
        // The player stays inactive until its holsters, hand and listeners are in place. The
        // manager activates its default holster on waking, so waking earlier would find no
        // holsters and the "holster:0" event would go unrecorded.
        player->SetActive(false);
        hand = world().CreateObject("Hand", player->transform());
        for (const char* slotName : {"Back", "Hip"}) {
            SceneObject* slot = world().CreateObject(std::string(slotName) + "Slot", player->transform());
            // Wrapping one side in std::string compares the text; two plain char pointers would
            // compare addresses.
            SceneObject* w = world().CreateObject(slotName == std::string("Back") ? "IronSword" : "Bow",
                                                  slot->transform());
            auto holster = std::make_shared<Holster>();
            holster->id = std::make_shared<Identifier>(Identifier{slotName, 0});
            holster->holsterTransform = slot->transform();
            holster->weapon = w->AddComponent<Weapon>();
            holster->weapon->weaponType = std::make_shared<Identifier>(Identifier{"Melee", 1});
            // The three lists grow together, so one index names a slot, its weapon and its
            // holster: 0 is Back with IronSword, 1 is Hip with Bow.
            slots.push_back(slot);
            weapons.push_back(w);
            holsterList.push_back(holster);
        }
        wm = player->AddComponent<WeaponManager>();
        wm->useHolsters = useHolsters;
        // The manager gets the same Holster objects that the fixture keeps, which lets tests check
        // the active holster by pointer.
        wm->holsters = holsterList;
        wm->weaponHand = hand->transform();
        // All listeners write to one shared record, so a test can check the order across different
        // events as well as their arguments.
        wm->onEquipWeapon.AddListener(
            [](const Ref<SceneObject>& o) { Record().push_back("equip:" + o->name()); });
        wm->onUnequipWeapon.AddListener(
            [](const Ref<SceneObject>& o) { Record().push_back("unequip:" + o->name()); });
        wm->onDrawWeapon.AddListener([] { Record().push_back("draw"); });
        wm->onStoreWeapon.AddListener([] { Record().push_back("store"); });
        wm->onActiveHolster.AddListener(
            [](const int& i) { Record().push_back("holster:" + std::to_string(i)); });
        player->SetActive(true);
    }
    // Empties the record as it returns it, so each check covers just the events since the previous
    // Take.
    std::vector<std::string> Take() {
        auto r = Record();
        Record().clear();
        return r;
    }

    SceneObject* player = nullptr;
    SceneObject* hand = nullptr;
    std::vector<SceneObject*> slots, weapons;
    std::vector<std::shared_ptr<Holster>> holsterList;
    WeaponManager* wm = nullptr;
};

using Seq = std::vector<std::string>;

TEST_F(WeaponManagerTest, SwitchingHolstersDrawsAndStoresWithEvents) {
    Build();
    // The default holster is active from waking.
    EXPECT_EQ(Take(), (Seq{"holster:0"}));
    EXPECT_EQ(wm->ActiveHolster(), holsterList[0]);
    EXPECT_EQ(wm->CurrentWeapon(), nullptr);
    EXPECT_FALSE(wm->CombatMode());

    wm->DrawWeapon();
    EXPECT_EQ(Take(), (Seq{"equip:IronSword", "draw"}));
    EXPECT_EQ(wm->CurrentWeapon()->name(), "IronSword");
    // Drawing moves the weapon object itself under the hand rather than showing a copy.
    EXPECT_EQ(weapons[0]->transform()->parent(), hand->transform());
    EXPECT_TRUE(wm->CombatMode());
    EXPECT_EQ(wm->Action(), WeaponAction::Idle);

    // Making another holster active does not draw by itself; drawing then swaps the weapons.
    wm->SetActiveHolster(1);
    EXPECT_EQ(Take(), (Seq{"holster:1"}));
    EXPECT_EQ(wm->CurrentWeapon()->name(), "IronSword");
    wm->DrawWeapon();
    // One call does the whole swap: the old weapon is put away, with both its events, before the
    // new one is equipped. Listeners therefore do not see two weapons equipped at once.
    EXPECT_EQ(Take(), (Seq{"unequip:IronSword", "store", "equip:Bow", "draw"}));
    EXPECT_EQ(weapons[0]->transform()->parent(), slots[0]->transform());
    EXPECT_EQ(weapons[1]->transform()->parent(), hand->transform());

    wm->DrawWeapon();         // already in hand
    wm->SetActiveHolster(1);  // already active
    wm->SetActiveHolster(2);  // outside the list
    wm->SetActiveHolster(-1);
    EXPECT_EQ(Take(), Seq{});
    // The two rejected indices, 2 and -1, leave the earlier choice in place; they neither clear it
    // nor get clamped to the nearest holster.
    EXPECT_EQ(wm->ActiveHolsterIndex(), 1);

    wm->StoreWeapon();
    EXPECT_EQ(Take(), (Seq{"unequip:Bow", "store"}));
    // The bow goes back to its own holster's slot, not to the slot of the default holster.
    EXPECT_EQ(weapons[1]->transform()->parent(), slots[1]->transform());
    EXPECT_EQ(wm->CurrentWeapon(), nullptr);
    EXPECT_FALSE(wm->CombatMode());
    EXPECT_EQ(wm->Action(), WeaponAction::None);
    // With an empty hand, storing again raises no events.
    wm->StoreWeapon();
    EXPECT_EQ(Take(), Seq{});

    // A holster whose weapon is gone draws nothing.
    world().DestroyImmediate(weapons[1]);
    // Holster 1 is still the active one, but its weapon reference now reads as null, so the draw
    // ends without events.
    wm->DrawWeapon();
    EXPECT_EQ(Take(), Seq{});
    EXPECT_EQ(wm->ActiveHolster()->weapon.get(), nullptr);
}

TEST_F(WeaponManagerTest, DesignerWiredEquipEventAndStateByMemberName) {
    Build();
    EquipProbe* probe = Spawn<EquipProbe>("Probe")->GetComponent<EquipProbe>();
    // Dynamic mode hands the event's own argument to the method, which is why the probe records
    // "wired:Bow".
    wm->onEquipWeapon.AddPersistentCall(
        {probe->handle(), "", "OnEquipped", PersistentCall::Mode::Dynamic, {}});
    // Drops the "holster:0" entry left from waking, so the next check starts with the switch to
    // holster 1.
    Take();
    wm->SetActiveHolster(1);
    wm->DrawWeapon();
    // The wired call runs before the code listener, although the fixture added that listener
    // first.
    EXPECT_EQ(Take(), (Seq{"holster:1", "wired:Bow", "equip:Bow", "draw"}));

    const TypeInfo* t = wm->GetType();
    EXPECT_EQ(t, TypeRegistry::Find("Brakken.WeaponManager"));
    EXPECT_EQ(t->FindProperty("ActiveHolsterIndex")->get(wm).AsInt(), 1);
    EXPECT_EQ(t->FindProperty("CombatMode")->get(wm).AsBool(), true);
    // Reflection delivers the enum as its integer, hence the cast on the expected side.
    EXPECT_EQ(t->FindProperty("WeaponAction")->get(wm).AsInt(), static_cast<int>(WeaponAction::Idle));
    Value active = t->FindProperty("ActiveHolster")->get(wm);
    ASSERT_EQ(active.kind(), Value::Kind::Record);
    EXPECT_EQ(active.AsRecord().data.get(), holsterList[1].get());  // shared, not copied
    EXPECT_EQ(t->FindProperty("Weapon")->get(wm).AsObject(), weapons[1]->GetComponent<Weapon>());
    Value idx(0);
    // The method is looked up by name and parameter count, and its argument travels as a span over
    // a single Value.
    EXPECT_TRUE(t->FindMethod("SetActiveHolster", 1)->invoke(wm, std::span<const Value>(&idx, 1), nullptr));
    EXPECT_EQ(wm->ActiveHolsterIndex(), 0);
}

// The holster list is filled as usual here; the useHolsters flag alone keeps every slot inactive.
// Since Take is first called at the end, the empty record also shows that waking raised no holster
// event.
TEST_F(WeaponManagerTest, WithoutHolstersNothingIsActive) {
    Build(false);
    EXPECT_EQ(wm->ActiveHolster(), nullptr);
    EXPECT_EQ(wm->ActiveHolsterIndex(), -1);
    wm->DrawWeapon();
    EXPECT_EQ(wm->CurrentWeapon(), nullptr);
    EXPECT_EQ(Take(), Seq{});
}

// The holster sits behind a shared_ptr and refers to objects inside the template, so a correct
// copy needs a new Holster as well as references redirected to the matching objects in the new
// hierarchy.
TEST_F(WeaponManagerTest, InstantiatedCopyHasItsOwnHolstersPointingAtItsOwnObjects) {
    SceneObject* tmpl = world().CreateTemplate("Knight");
    SceneObject* slot = world().CreateTemplate("BackSlot", tmpl->transform());
    SceneObject* sword = world().CreateTemplate("Sword", slot->transform());
    auto holster = std::make_shared<Holster>();
    holster->holsterTransform = slot->transform();
    holster->weapon = sword->AddComponent<Weapon>();
    tmpl->AddComponent<WeaponManager>()->holsters = {holster};

    SceneObject* copy = world().Instantiate(*tmpl);
    WeaponManager* cwm = copy->GetComponent<WeaponManager>();
    ASSERT_EQ(cwm->Holsters().size(), 1u);
    EXPECT_NE(cwm->Holsters()[0], holster);
    // The reference must lead to the sword found by path under the copy, not to the template's
    // sword.
    EXPECT_EQ(cwm->Holsters()[0]->weapon->sceneObject(),
              copy->transform()->Find("BackSlot/Sword")->sceneObject());
    // Redirecting the copy's references must leave the template's holster as it was, or later
    // copies would start from a changed template.
    EXPECT_EQ(holster->weapon.get(), sword->GetComponent<Weapon>());
    // No weaponHand is assigned in this test, so the check is on the root: whatever the draw does
    // with the sword, it must remain within the copy's own hierarchy.
    cwm->DrawWeapon();
    EXPECT_EQ(cwm->CurrentWeapon()->sceneObject()->transform()->root(), copy->transform());
}

}  // namespace
