// The story world's saveable doors, switch, quest step and weapon state: performing the quest step
// saves them, and a load brings every one back.
#include <gtest/gtest.h>

#include "Platform/Brakken/WeaponManager.h"
#include "Platform/Files/Files.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Rendering/Renderer.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/SaveSystem/SaveableQuestStep.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

using GameSceneSaveablesTest = testing_support::TestWorld;

// The state is changed first, because performing the quest step is what writes the save. The file
// is then checked for each record, the changes are reversed in the live world, and a load has to
// bring the saved values back.
TEST_F(GameSceneSaveablesTest, QuestStepSavesTheWorldAndALoadBringsItBack) {
    ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
    // A manager is added only when the scene has not brought one, and the two frames let the
    // objects run before they are changed.
    if (!GameSaveManager::Instance()) world().CreateObject("Saves")->AddComponent<GameSaveManager>();
    Frames(2);
    SceneObject* door = world().FindByPath("Doors/Door_Camp");
    auto* lever = world().FindByPath("Switches/Lever_Gate")->GetComponent<BoxCollider>();
    auto* lamp = world().FindByPath("Switches/Lever_Gate/Lamp")->GetComponent<MeshRenderer>();
    auto* weight = world().FindByPath("Switches/Lever_Gate/Weight")->GetComponent<Rigidbody>();
    auto* step = world().FindByPath("QuestSteps/Step_ClearNorthCamp")->GetComponent<SaveableQuestStep>();
    auto* weapons = world().FindByPath("Player")->GetComponent<brakken::WeaponManager>();
    // The switched-off collider and the gravity flag give the two records below their false
    // values; the lamp stays on.
    lever->SetEnabled(false);
    weight->SetUseGravity(false);
    weapons->DrawWeapon();

    // There is no SaveGame call: the step hides the door and saves by itself, in that order, since
    // the file must hold the door as inactive.
    step->MarkTaskPerformed();
    EXPECT_FALSE(door->activeSelf()) << "the step's consequence";
    const std::string saved = Files::ReadText("save.json").value_or("");
    // Each component's state is JSON kept as a string inside the save's own JSON, so its quotes
    // appear in the file with a backslash before them. A missing file reads as empty text and
    // fails every search.
    for (
        const char* record :
        {R"({\"activeSelf\":false})", R"({\"enabled\":[false,true]})", R"({\"values\":[\"true\",\"false\"]})",
         R"({\"taskPerformed\":true})",
         R"(\"activeHolsterIdName\":\"Back\",\"weaponTypeName\":\"Sword\",\"weaponObjectName\":\"Sword\",\"combatMode\":true)"})
        EXPECT_NE(saved.find(record), std::string::npos) << record << "\n" << saved;

    // Undo it all, then load.
    door->SetActive(true);
    lever->SetEnabled(true);
    lamp->SetEnabled(false);
    weight->SetUseGravity(true);
    weapons->StoreWeapon();
    GameSaveManager::Instance()->LoadGame();
    // The load is given a second of frames to finish before the results are read.
    Seconds(1.0);
    EXPECT_FALSE(door->activeSelf());
    EXPECT_FALSE(lever->enabled());
    EXPECT_TRUE(lamp->enabled());
    EXPECT_FALSE(weight->useGravity());
    EXPECT_TRUE(step->TaskPerformed());
    EXPECT_NE(weapons->CurrentWeapon(), nullptr) << "the saved holster's weapon is drawn again";
}

}  // namespace
