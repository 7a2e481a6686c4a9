// The story world's horses and the player's weapon: the chosen skin's horse appears and is handed
// to the caller, V brings it near the player out of the camera's view, and the sword scales with
// the player's level.
#include <gtest/gtest.h>

#include "Platform/Animation/Animator.h"
#include "Platform/Brakken/Damager.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Foemind/Agent.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Preferences/Preferences.h"
#include "Scripts/Gameplay/CallExistingHorse_Brakken.h"
#include "Scripts/Gameplay/FoemindDamageToBeastRig.h"
#include "Scripts/Gameplay/NPCCullingController.h"
#include "Scripts/LevelSystem/LevelScaledDamageLink.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

using GameSceneHorseTest = testing_support::TestWorld;

// Runs on the real Game scene, so it checks the scene's wiring as well as the scripts. The
// preference has to be set before loading, because the skin is chosen as the scene wakes.
TEST_F(GameSceneHorseTest, ChosenHorseComesWhenCalledAndTheSwordScales) {
    Preferences::SetInt("PREF_SELECTED_HORSE_SKIN", 3);
    ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
    // The bridge shows the horse 0.1 s after waking, so this wait covers the delay.
    Seconds(0.2);
    EXPECT_FALSE(log().Contains(LogLevel::Warning, "[HorseSkinBridge]"))
        << testing::PrintToString(log().Messages());
    SceneObject* undead = world().FindByPath("Horses/Horse_Undead");
    ASSERT_NE(undead, nullptr);
    EXPECT_TRUE(undead->activeSelf());
    EXPECT_FALSE(world().FindByPath("Horses/Horse_Default")->activeSelf());
    auto* caller = world().FindFirstObjectByType<CallExistingHorse_Brakken>();
    EXPECT_EQ(caller->horseRoot.get(), undead);
    EXPECT_EQ(caller->horseAI.get(), world().FindByPath("Horses/Horse_Undead/AI"));

    SceneObject* player = world().FindByPath("Player");
    PressKey(KeyCode::V);
    Frames(2);
    const Vector3 p = player->transform()->position();
    const Vector3 h = undead->transform()->position();
    // Measured flat, since height is checked separately. The draws are not scripted here, so only
    // the range is known: 4 to 10 m, with slack for a spot moved onto the navigation mesh.
    const float d = glm::distance(Vector3(p.x, 0, p.z), Vector3(h.x, 0, h.z));
    EXPECT_GE(d, 4.0f - 1.0f);
    EXPECT_LE(d, 10.0f + 2.0f);
    EXPECT_NEAR(h.y, 0.0f, 0.3f);
    EXPECT_TRUE(world().FindByPath("Horses/Horse_Undead/AI")->activeSelf());

    auto* link = player->GetComponent<LevelScaledDamageLink>();
    auto* sword = world().FindByPath("Player/Sword")->GetComponent<brakken::Damager>();
    EXPECT_FLOAT_EQ(sword->statModifier.maxValue, 20.0f);
    PlayerLevelSystem::Instance()->ForceSetLevel(10, false);
    // Applied explicitly after the level is forced. Both ends grow by the same factor, from 10 and
    // 20 to 15.4 and 30.8.
    link->ApplyScaledDamage();
    EXPECT_FLOAT_EQ(sword->statModifier.minValue, 10.0f * 1.54f);
    EXPECT_FLOAT_EQ(sword->statModifier.maxValue, 20.0f * 1.54f);
}

TEST_F(GameSceneHorseTest, GruntsBiteThroughTheirHitBoxAndTakeTheSwordsHits) {
    ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
    Seconds(1.0);
    SceneObject* grunt = world().FindByPath("Grunt");
    ASSERT_NE(grunt, nullptr);
    BoxCollider* mouth = grunt->GetComponent<FoemindDamageToBeastRig>()->mouthCollider.get();
    ASSERT_NE(mouth, nullptr);
    // A reference still pointing at the template would switch another object's collider while this
    // grunt's bite did nothing.
    EXPECT_EQ(mouth->sceneObject()->parentObject(), grunt) << "the template's own hit box";
    // Culling would stop the clip of a grunt out of view: keep it playing for the test.
    grunt->GetComponent<NPCCullingController>()->SetEnabled(false);
    // Culling may already have switched the animator off, and disabling the controller does not
    // turn it back on.
    grunt->GetComponent<Animator>()->SetEnabled(true);
    grunt->GetComponent<Animator>()->Play("Bite");
    // The box must be on 0.35 s into the bite and off again by 0.65 s, so these waits depend on
    // the clip's event times.
    Seconds(0.35);
    EXPECT_TRUE(mouth->enabled());
    Seconds(0.3);
    EXPECT_FALSE(mouth->enabled());

    auto* agent = grunt->GetComponent<foemind::Agent>();
    const int before = agent->GetHealth()->currentHealth;
    ASSERT_TRUE(world().FindByPath("Player/Sword")->GetComponent<brakken::Damager>()->DoDamage(grunt));
    // The sword deals between 10 and 20, so the loss is at least 10 and the exact health is not
    // fixed.
    EXPECT_LE(agent->GetHealth()->currentHealth, before - 10);
    EXPECT_EQ(agent->LastAttacker(), world().FindByPath("Player/Sword")->transform());
}

TEST_F(GameSceneHorseTest, TheBlacksmithStandsStillWhileThePlayerTalksToHim) {
    ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
    Frames(1);
    SceneObject* smith = world().FindByPath("Blacksmith");
    auto* agent = smith->GetComponent<foemind::Agent>();
    // Started through the dialogue manager, not on the smith's component, so the scene's link
    // between the two is tested.
    ASSERT_TRUE(dialogue::DialogueManager::StartConversation(
        "Blacksmith", world().FindByPath("Player")->transform(), smith->transform()));
    EXPECT_TRUE(agent->IsMovementStopped());
    // No frame runs before the next check, so the agent must resume within this call.
    dialogue::DialogueManager::StopConversation();
    EXPECT_FALSE(agent->IsMovementStopped());
}

}  // namespace
