// The saveable quest step: performing saves once, the events on enable and on restore (a restored
// unperformed step raises nothing), string-wrapped texts, texts that do not parse, and the inert
// quest-state activator.
#include <gtest/gtest.h>

#include "Platform/Files/Files.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/SaveSystem/QuestStateActivator.h"
#include "Scripts/SaveSystem/SaveableQuestStep.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Runs a SaveableQuestStep from a JSON scene and counts its two events. Performing sets the flag,
// raises onPerformNow and then saves if a GameSaveManager is present; restoring or enabling a
// performed step raises onAlreadyPerformed, subject to applyOnRestore and applyOnEnable. The
// counters add up over a whole test, so a test that checks single steps sets them back itself. The
// last test covers QuestStateActivator, whose Apply leaves its targets as they were.
class SaveableQuestStepTest : public testing_support::TestWorld {
protected:
    // The manager is optional so that tests can show which effects depend on it. Its
    // autoLoadOnStart is off, which keeps a load at start from changing the step under test.
    SaveableQuestStep* MakeStep(bool withManager) {
        SceneJson("Quest", std::string(R"({"objects": [)") +
                               (withManager ? R"({"name": "Systems", "components": [
            {"type": "GameSaveManager", "fields": {"autoLoadOnStart": false}}]},)"
                                            : "") +
                               R"({"name": "Step", "components": [
            {"type": "SaveID", "fields": {"id": "wolves"}}, {"type": "SaveableQuestStep"}]}]})");
        EXPECT_TRUE(testing_support::LoadFirstScene("Quest"));
        auto* step = world().FindByPath("Step")->GetComponent<SaveableQuestStep>();
        // Added once the scene has loaded, so events raised during loading are not counted.
        step->onPerformNow.AddListener([this] { ++performed; });
        step->onAlreadyPerformed.AddListener([this] { ++already; });
        return step;
    }
    int performed = 0;
    int already = 0;
};

TEST_F(SaveableQuestStepTest, PerformingRaisesOnceAndSavesOnce) {
    SaveableQuestStep* step = MakeStep(true);
    std::string seenAtEvent;
    // Reads the save from inside the event: an empty text means that no save had been written when
    // the listener ran.
    step->onPerformNow.AddListener([&] { seenAtEvent = Files::ReadText("save.json").value_or(""); });
    step->MarkTaskPerformed();
    EXPECT_EQ(performed, 1);
    EXPECT_EQ(seenAtEvent, "") << "the save comes after the listeners";
    const std::string saved = Files::ReadText("save.json").value_or("");
    // The step's state sits in save.json as a text within the JSON, which is why its quotes appear
    // escaped here but not in the direct capture at the end.
    EXPECT_NE(saved.find(R"({\"taskPerformed\":true})"), std::string::npos) << saved;
    // With the file gone, a second save would show by bringing it back.
    Files::Delete("save.json");
    step->MarkTaskPerformed();
    EXPECT_EQ(performed, 1);
    EXPECT_FALSE(Files::Exists("save.json")) << "performed already: no second save";
    EXPECT_EQ(GameSaveManager::SerializeState(step->CaptureState()), R"({"taskPerformed":true})");
}

TEST_F(SaveableQuestStepTest, WithoutASaveManagerTheFlagIsStillSet) {
    SaveableQuestStep* step = MakeStep(false);
    step->MarkTaskPerformed();
    EXPECT_TRUE(step->TaskPerformed());
    EXPECT_EQ(performed, 1);
    EXPECT_FALSE(Files::Exists("save.json"));
}

TEST_F(SaveableQuestStepTest, RestoreEvents) {
    SaveableQuestStep* step = MakeStep(false);
    // The rows run on one step, so each starts from the flag the row before left. That is how the
    // second and last rows, both following a true, show that a restore can also clear the flag.
    struct Case {
        const char* text;
        bool applyOnRestore;
        bool performed;  // afterwards
        int raised;
    } cases[] = {
        {R"({"taskPerformed":true})", true, true, 1},
        {R"({"taskPerformed":false})", true, false, 0},  // an unperformed step replays nothing
        {R"({"taskPerformed":true})", false, true, 0},
        {R"("{\"taskPerformed\":true}")", true, true, 1},  // stored as a JSON string
        {R"({})", true, false, 0},                         // a missing key reads false
    };
    for (const Case& k : cases) {
        step->applyOnRestore = k.applyOnRestore;
        already = 0;
        EXPECT_TRUE(step->RestoreState(Value(k.text)));
        EXPECT_EQ(step->TaskPerformed(), k.performed) << k.text;
        EXPECT_EQ(already, k.raised) << k.text;
    }
    // Texts that do not read as the record change nothing and raise nothing; the step swallows them.
    step->applyOnRestore = true;
    // Sets the flag first: a bad text that reset it to false would otherwise go unnoticed.
    step->RestoreState(Value(R"({"taskPerformed":true})"));
    already = 0;
    // In order: empty text, no JSON, a JSON string holding plain words, a JSON string holding
    // nothing, a number where a boolean belongs, and a lone quote that opens a string without
    // closing it.
    for (const char* bad : {"", "nope", R"("just words")", R"("")", R"({"taskPerformed":1})", R"(")"}) {
        EXPECT_TRUE(step->RestoreState(Value(bad))) << bad;
        EXPECT_TRUE(step->TaskPerformed()) << bad;
    }
    EXPECT_EQ(already, 0);
    // This counter has not been set back since the step was made, so it covers every restore
    // above.
    EXPECT_EQ(performed, 0) << "a restore never raises the perform-now event";
}

TEST_F(SaveableQuestStepTest, EnablingAPerformedStepReappliesIt) {
    SaveableQuestStep* step = MakeStep(false);
    step->SetEnabled(false);
    step->SetEnabled(true);
    EXPECT_EQ(already, 0) << "not performed: nothing";
    step->MarkTaskPerformed();
    for (int i = 0; i < 2; ++i) {
        // Switches the whole object rather than the component; this counts as enabling too. Two
        // rounds give two events, so the replay is not limited to the first time.
        step->sceneObject()->SetActive(false);
        step->sceneObject()->SetActive(true);
    }
    EXPECT_EQ(already, 2);
    // With the option off the step is still performed, but enabling it adds nothing to the 2
    // already counted.
    step->applyOnEnable = false;
    step->SetEnabled(false);
    step->SetEnabled(true);
    EXPECT_EQ(already, 2);
}

TEST_F(SaveableQuestStepTest, QuestStateActivatorSwitchesNothing) {
    SceneJson("Camp", R"({"objects": [
        {"name": "Tent", "active": false}, {"name": "Fire"},
        {"name": "Activator", "components": [{"type": "QuestStateActivator", "fields": {
            "questName": "Wolves", "requiredStates": ["Active", "Success"],
            "enableWhenMatch": [{"ref": "Tent"}], "disableWhenMatch": [{"ref": "Fire"}]}}]}]})");
    ASSERT_TRUE(testing_support::LoadFirstScene("Camp"));
    auto* a = world().FindFirstObjectByType<QuestStateActivator>();
    // The state names in the scene's JSON are read into the enum list.
    EXPECT_EQ(a->requiredStates.size(), 2u);
    Frames(2);
    // Gives the component two frames of its own first, then calls it by hand. Tent starts off and
    // Fire on, the reverse of what a match would ask for, so any switching would show.
    a->Apply();
    EXPECT_FALSE(world().FindByPath("Tent")->activeSelf());
    EXPECT_TRUE(world().FindByPath("Fire")->activeSelf());
    auto* plain = world().CreateObject("Plain")->AddComponent<QuestStateActivator>();
    // Made in code without fields, so this is the default list: a single Active.
    ASSERT_EQ(plain->requiredStates.size(), 1u);
    EXPECT_EQ(plain->requiredStates[0], QuestStateActivator::QuestState::Active);
}

}  // namespace
