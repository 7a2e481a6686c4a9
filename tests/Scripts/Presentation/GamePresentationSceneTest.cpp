// The story world's scene file: the talking villager and elder, the decal, the teleport pad, the
// reset volume below the ground and the feedback button are wired and work together.
#include <gtest/gtest.h>

#include "DecalProjector/DecalProjector.h"
#include "Platform/App/Application.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Rendering/Projector.h"
#include "Platform/Terrain/Terrain.h"
#include "Scripts/Presentation/BlendShapeSpeechFaceController.h"
#include "Scripts/Presentation/BoneJaliController.h"
#include "Scripts/Presentation/TeleportPlayerOnTrigger.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

using GamePresentationSceneTest = testing_support::TestWorld;

// Runs the loaded story scene as one long session, in stages that build on the state the earlier
// ones leave. The greeting must already be moving the villager's mouth before Space is pressed for
// the elder, and the player is moved onto the pad before being dropped below the ground. Positions
// are compared after a single frame, so both moves must happen in the frame that first sees the
// player there.
TEST_F(GamePresentationSceneTest, CharactersSpeakAndTheWorldPiecesAreWired) {
    ASSERT_TRUE(testing_support::LoadFirstScene("Game"));
    Seconds(1.0);
    EXPECT_FALSE(log().Contains(LogLevel::Error, "")) << testing::PrintToString(log().Messages());

    auto* villager = world().FindByPath("Villager")->GetComponent<BlendShapeSpeechFaceController>();
    ASSERT_NE(villager->faceRenderer.get(), nullptr);
    EXPECT_GT(villager->faceRenderer->GetBlendShapeWeight(2), 1.0f) << "Open_Mouth moves with the greeting";

    SceneObject* elder = world().FindByPath("Elder");
    // Silence first proves that the key press, not the scene load, starts the elder's voice.
    EXPECT_FALSE(elder->GetComponent<AudioSource>()->isPlaying());
    PressKey(KeyCode::Space);
    Seconds(0.5);
    EXPECT_TRUE(elder->GetComponent<AudioSource>()->isPlaying());
    EXPECT_GT(elder->GetComponent<BoneJaliController>()->jawWeight(), 1.0f);

    EXPECT_EQ(world().FindByPath("Terrain")->GetComponent<Terrain>()->treeDistance, 900.0f);
    // Every bit is set except bit 3, whose value is 8.
    EXPECT_EQ(world().FindByPath("Decal")->GetComponent<Projector>()->ignoreLayers, ~8);

    // The pad sends the player to its destination; a fall into the reset volume brings it back.
    Transform* player = world().FindWithTag("Player")->transform();
    player->SetPosition(world().FindByPath("TeleportPad")->transform()->position());
    Frames(1);
    EXPECT_LT(
        glm::length(player->position() - world().FindByPath("TeleportDestination")->transform()->position()),
        1e-4f);
    Frames(10);
    EXPECT_FALSE(world().FindByPath("TeleportPad")->GetComponent<TeleportPlayerOnTrigger>()->isUsed());
    player->SetPosition({0, -30, 0});
    Frames(1);
    EXPECT_LT(glm::length(player->position() - world().FindByPath("PlayerRespawn")->transform()->position()),
              1e-4f);

    ASSERT_TRUE(Click("FeedbackButton"));
    Frames(1);
    // Stops the test here if nothing was opened, since back() on an empty list is undefined.
    ASSERT_FALSE(Application::openedUrls().empty());
    // rfind from position 0 can match only at the start, so this is a prefix test. The text after
    // the encoded opening bracket (%28) is left unchecked.
    EXPECT_EQ(
        Application::openedUrls().back().rfind("mailto:support@rpg-game.example?subject=RPG%20Game%20%28", 0),
        0u);
}

}  // namespace
