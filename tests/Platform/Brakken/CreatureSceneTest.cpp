// A creature set up entirely from scene data: stats, holsters with their weapons, a damager's
// modifier; the copy made from a template keeps the data and owns it.
#include <gtest/gtest.h>

#include "Platform/Brakken/AttackTrigger.h"
#include "Platform/Brakken/Stats.h"
#include "Platform/Brakken/WeaponManager.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::brakken;
using testing_support::LoadFirstScene;
using testing_support::SceneSources;

namespace {

using CreatureSceneTest = testing_support::TestWorld;

// `root` prefixes the reference paths: "Knight/" in a scene, "" in a template (relative to itself).
std::string Knight(const std::string& root) {
    // Builds the creature as JSON. Health starts at 150 with a maximum of 120 so that clamping on
    // wake can be seen.
    std::string text = R"({"name": "Knight", "tag": "Player", "components": [
    {"type": "Brakken.Tarrowkin"},
    {"type": "Brakken.Stats", "fields": {"stats": [
        {"name": "Health", "value": 150, "maxValue": 120, "regenRate": 0.5, "regenerate": true},
        {"name": "Stamina", "value": 40, "maxValue": 60}]}},
    {"type": "Brakken.WeaponManager", "fields": {
        "weaponHand": {"ref": "@/Hand"},
        "holsters": [{"id": {"name": "Back"}, "holsterTransform": {"ref": "@/BackSlot"},
                      "weapon": {"ref": "@/BackSlot/IronSword", "component": "Brakken.Weapon"}}]}}],
  "children": [
    {"name": "Hand"},
    {"name": "BackSlot", "children": [
        {"name": "IronSword", "components": [
            {"type": "Brakken.Weapon", "fields": {"weaponType": {"name": "Sword"}}},
            {"type": "Brakken.AttackTrigger", "fields": {
                "statModifier": {"statId": "Health", "modify": "SubtractValue", "minValue": 10, "maxValue": 20}}}]}]}]})";
    // Swaps each placeholder for the prefix: "@/Hand" becomes "Knight/Hand" in a scene and "Hand"
    // in a template. The search restarts from the beginning every time, so root must not contain
    // "@/" or the loop would not end.
    for (size_t at; (at = text.find("@/")) != std::string::npos;) text.replace(at, 2, root);
    return text;
}

// Loads the creature inside a scene and follows its data from the tag lookup to the drawn weapon,
// which shows that references between its objects were resolved.
TEST_F(CreatureSceneTest, SceneDataBuildsAWorkingCreature) {
    SceneSources scenes;
    scenes.Json("Field", std::string(R"({"objects": [)") + Knight("Knight/") + "]}");
    ASSERT_TRUE(LoadFirstScene("Field"));

    SceneObject* knight = world().FindWithTag("Player");
    ASSERT_NE(knight, nullptr);
    Stats* stats = knight->GetComponent<Stats>();
    ASSERT_NE(stats, nullptr);
    ASSERT_EQ(stats->stats.size(), 2u);
    EXPECT_EQ(stats->GetStat("Health")->Value(), 120.0f);  // clamped when waking
    EXPECT_EQ(stats->GetStat("Health")->DefaultRegenRate(), 0.5f);
    EXPECT_TRUE(stats->GetStat("Health")->RegenerationOn());

    WeaponManager* wm = knight->GetComponent<WeaponManager>();
    ASSERT_NE(wm, nullptr);
    // Nothing has chosen a holster yet, so the one from the data must already be active after
    // loading.
    ASSERT_NE(wm->ActiveHolster(), nullptr);
    EXPECT_EQ(wm->ActiveHolster()->id->name, "Back");
    wm->DrawWeapon();
    ASSERT_NE(wm->CurrentWeapon(), nullptr);
    EXPECT_EQ(wm->CurrentWeapon()->name(), "IronSword");
    EXPECT_EQ(wm->CurrentWeapon()->weaponType->name, "Sword");
    // The sword was defined under BackSlot; drawing it moves it under the weaponHand object.
    EXPECT_EQ(wm->CurrentWeapon()->transform()->parent()->sceneObject()->name(), "Hand");

    auto* trigger = wm->CurrentWeapon()->GetComponent<AttackTrigger>();
    ASSERT_NE(trigger, nullptr);
    // The data gives this option as text, which has to be matched to the enum value by name.
    EXPECT_EQ(trigger->statModifier.modify, StatOption::SubtractValue);
    EXPECT_EQ(trigger->statModifier.maxValue, 20.0f);
}

// Places the same template twice and checks that neither copy reaches into the other.
TEST_F(CreatureSceneTest, TemplateCopiesOwnTheirHolstersAndStats) {
    SceneSources scenes;
    // References in a template are relative to its root, hence no prefix. The copies are renamed
    // to A and B, so a path starting with "Knight/" would not fit them.
    scenes.Template("Creatures/Knight", Knight(""));
    scenes.Json("Field", R"({"objects": [{"template": "Creatures/Knight", "name": "A"},
                                         {"template": "Creatures/Knight", "name": "B"}]})");
    ASSERT_TRUE(LoadFirstScene("Field")) << ::testing::PrintToString(log().Messages());
    SceneObject* a = world().FindByPath("A");
    SceneObject* b = world().FindByPath("B");
    ASSERT_TRUE(a && b);
    WeaponManager* wa = a->GetComponent<WeaponManager>();
    WeaponManager* wb = b->GetComponent<WeaponManager>();
    ASSERT_NE(wa->ActiveHolster(), nullptr);
    EXPECT_NE(wa->ActiveHolster(), wb->ActiveHolster());
    // Separate holsters are not enough: each one's weapon must lie in its own copy, or drawing A's
    // sword could take B's.
    EXPECT_EQ(wa->ActiveHolster()->weapon->transform()->root(), a->transform());
    EXPECT_EQ(wb->ActiveHolster()->weapon->transform()->root(), b->transform());
    // Changes Stamina on A only. B keeps the 40 from the template, which would fail if both shared
    // one stat record.
    a->GetComponent<Stats>()->SetStatValue("Stamina", 5);
    EXPECT_EQ(b->GetComponent<Stats>()->GetStat("Stamina")->Value(), 40.0f);
}

}  // namespace
