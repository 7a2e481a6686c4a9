// The package bridges: the quest-tracker toggle's search and warnings, the interaction selector's
// creature and selector lookups, and removing the full-body IK component.
#include <gtest/gtest.h>

#include "Platform/Brakken/Tarrowkin.h"
#include "Platform/Dialogue/Selector.h"
#include "Platform/Dialogue/Usable.h"
#include "Platform/Dialogue/Veltrane.h"
#include "Platform/Limbsolve/Sinewlock.h"
#include "Scripts/Presentation/PlayerSelectorUseCurrentSelection.h"
#include "Scripts/Presentation/QuestTrackerToggle.h"
#include "Scripts/Presentation/RuntimeDestroyLimbsolve.h"
#include "Support/TestWorld.h"

using namespace platform;
using platform::brakken::Tarrowkin;
using platform::dialogue::Selector;
using platform::dialogue::Usable;
using platform::dialogue::Veltrane;

namespace {

using PackageUtilitiesTest = testing_support::TestWorld;

TEST_F(PackageUtilitiesTest, QuestTrackerIsFoundInactiveAndSearchedAgainAfterAMiss) {
    auto* toggle = Spawn<QuestTrackerToggle>("Toggle")->GetComponent<QuestTrackerToggle>();
    const char* warning = "[QuestTrackerToggle] Veltrane not found in scene.";
    toggle->EnableQuestTracker();
    toggle->DisableQuestTracker();
    EXPECT_EQ(log().Count(warning), 2);
    SceneObject* tracker = world().CreateObject("Tracker");
    tracker->AddComponent<Veltrane>();
    tracker->SetActive(false);
    toggle->EnableQuestTracker();
    EXPECT_TRUE(tracker->activeSelf());
    toggle->DisableQuestTracker();
    EXPECT_FALSE(tracker->activeSelf());
    EXPECT_EQ(log().Count(warning), 2);
    // A kept tracker that was destroyed counts as unset.
    world().DestroyImmediate(tracker);
    toggle->EnableQuestTracker();
    EXPECT_EQ(log().Count(warning), 3);
}

class SelectorUseTest : public testing_support::TestWorld {
protected:
    // A creature with a selector on a child; the scene holds a usable sign that counts its uses.
    SceneObject* Creature(const std::string& name, bool selector = true) {
        SceneObject* o = world().CreateObject(name);
        o->AddComponent<Tarrowkin>();
        if (selector) SpawnChild<Selector>(o, "Eyes");
        return o;
    }
    void SetUp() override {
        SceneObject* sign = world().CreateObject("Sign");
        sign->AddComponent<Usable>()->onUse.AddListener([this] { ++uses; });
    }
    int uses = 0;
};

TEST_F(SelectorUseTest, TheCreatureIsFoundByTagThenAnywhereAndKept) {
    auto* use =
        Spawn<PlayerSelectorUseCurrentSelection>("Use")->GetComponent<PlayerSelectorUseCurrentSelection>();
    use->fallbackFindAnyAnimal = false;
    use->UsePlayerCurrentSelection();
    EXPECT_TRUE(
        log().Contains(LogLevel::Warning, "[PlayerSelectorUseCurrentSelection] Player Tarrowkin not found."));

    // A "Player" without a creature: the scene's first creature, whatever carries it.
    SceneObject* horse = Creature("Horse", false);
    SceneObject* player = world().CreateObject("Player");
    player->SetTag("Player");
    use->fallbackFindAnyAnimal = true;
    log().Clear();
    use->UsePlayerCurrentSelection();
    EXPECT_EQ(use->playerAnimal.get(), horse->GetComponent<Tarrowkin>());
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "[PlayerSelectorUseCurrentSelection] Selector not found on 'Horse'."));

    // Kept while it lives; once gone, the player's own creature (on a child) is found.
    SceneObject* rider = Creature("Rider");
    rider->transform()->SetParent(player->transform());
    use->UsePlayerCurrentSelection();
    EXPECT_EQ(use->playerAnimal.get(), horse->GetComponent<Tarrowkin>());
    world().DestroyImmediate(horse);
    use->UsePlayerCurrentSelection();
    EXPECT_EQ(use->playerAnimal.get(), rider->GetComponent<Tarrowkin>());
    EXPECT_EQ(uses, 1);  // its selector, on a child, used the sign

    // Both fallbacks off and nothing set: only the warning.
    auto* bare =
        Spawn<PlayerSelectorUseCurrentSelection>("Bare")->GetComponent<PlayerSelectorUseCurrentSelection>();
    bare->fallbackFindByPlayerTag = false;
    bare->fallbackFindAnyAnimal = false;
    log().Clear();
    bare->UsePlayerCurrentSelection();
    EXPECT_EQ(log().Messages(),
              (std::vector<std::string>{"[PlayerSelectorUseCurrentSelection] Player Tarrowkin not found."}));
    EXPECT_EQ(uses, 1);
}

using LimbsolveRemovalTest = testing_support::TestWorld;

TEST_F(LimbsolveRemovalTest, RemovesTheComponentAndKeepsTheCharacter) {
    SceneObject* hero = world().CreateObject("Hero");
    auto* ik = hero->AddComponent<limbsolve::Sinewlock>();
    auto* remover = Spawn<RuntimeDestroyLimbsolve>("Remover")->GetComponent<RuntimeDestroyLimbsolve>();
    remover->RemoveNow();
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "Sinewlock reference is missing."));
    remover->sinewlock = ik;
    remover->RemoveNow();
    Frames(1);
    EXPECT_FALSE(remover->sinewlock);
    EXPECT_EQ(hero->GetComponent<limbsolve::Sinewlock>(), nullptr);
    EXPECT_TRUE(Ref<SceneObject>(hero));
    log().Clear();
    remover->RemoveNow();
    EXPECT_EQ(log().Count("Sinewlock reference is missing."), 1);
}

}  // namespace
