// Triggers with Lua conditions, the interaction selector, conversations and their events, the
// quest tracker, the database file and the static access the runner uses.
#include <gtest/gtest.h>

#include "Platform/Core/Transform.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Dialogue/DialogueSystemEvents.h"
#include "Platform/Dialogue/DialogueTrigger.h"
#include "Platform/Dialogue/Selector.h"
#include "Platform/Dialogue/Usable.h"
#include "Platform/Dialogue/Veltrane.h"
#include "Platform/UI/Text.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace platform::dialogue;
using testing_support::LoadFirstScene;

namespace {

// Each test starts from its own databases, not the game's.
class DialogueSystemTest : public testing_support::TestWorld {
protected:
    DialogueSystemTest() { DialogueSystem::Instance()->ReplaceDatabases({}); }
};

using GameDatabaseTest = testing_support::TestWorld;

// Uses the plain TestWorld fixture, which does not replace the databases, so these are the values
// that the game's own database supplies.
TEST_F(GameDatabaseTest, TheGamesDatabaseLoadsWithTheVariablesTheGameWrites) {
    DialogueSystem& ds = *DialogueSystem::Instance();
    EXPECT_FALSE(log().Contains(LogLevel::Error, "[Dialogue]"));
    EXPECT_EQ(ds.GetVariable("WorldReady"), LuaValue(true));
    EXPECT_EQ(ds.GetVariable("SwordEquipped"), LuaValue(false));
    EXPECT_EQ(ds.GetVariable("WeaponHolstered"), LuaValue(false));
}

TEST_F(DialogueSystemTest, ATriggerFiresOnlyWhileEveryConditionHolds) {
    auto* trigger = Spawn<DialogueTrigger>("Npc")->GetComponent<DialogueTrigger>();
    trigger->questName = "FindTheSword";
    int fired = 0;
    trigger->onFired.AddListener([&fired] { ++fired; });

    EXPECT_TRUE(trigger->Fire());  // no condition object: nothing to test
    EXPECT_EQ(DialogueManager::GetQuestState("FindTheSword"), QuestState::Active);

    // The blank entry does not block the trigger: it fires below as soon as WorldReady is true.
    // EnsureCondition also leaves trigger->condition set, which the later lines rely on.
    trigger->EnsureCondition().luaConditions = {"Variable[\"WorldReady\"] == true", "  "};
    DialogueManager::SetVariable("WorldReady", LuaValue(false));
    EXPECT_FALSE(trigger->Fire());
    DialogueManager::SetVariable("WorldReady", LuaValue(true));
    EXPECT_TRUE(trigger->Fire());
    // SwordEquipped is not true yet, so this one condition stops the trigger although WorldReady
    // still holds.
    trigger->condition->luaConditions.push_back("Variable.SwordEquipped");
    EXPECT_FALSE(trigger->Fire());
    trigger->condition->luaConditions.push_back("os.exit()");  // a broken condition is false
    // With this variable true, the broken condition is the only one left that can stop the
    // trigger.
    DialogueManager::SetVariable("SwordEquipped", LuaValue(true));
    EXPECT_FALSE(trigger->Fire());
    // The two are the call without a condition and the one with WorldReady true. Refused calls
    // neither notify listeners nor raise FireCount.
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(trigger->FireCount(), 2);

    // Once the broken condition is gone the rest hold, so the refusal below can only come from the
    // disabled component.
    trigger->condition->luaConditions.pop_back();
    trigger->SetEnabled(false);  // a disabled trigger never fires
    EXPECT_FALSE(trigger->Fire());
}

TEST_F(DialogueSystemTest, FindAllTriggersSeesInactiveObjectsToo) {
    Spawn<DialogueTrigger>("A");
    SceneObject* hidden = Spawn<DialogueTrigger>("B");
    hidden->SetActive(false);
    // C is active itself but sits under an inactive parent, which is a different case from B,
    // whose own flag is off.
    SpawnChild<DialogueTrigger>(hidden, "C");
    EXPECT_EQ(DialogueSystem::Instance()->FindAllTriggers().size(), 3u);
}

TEST_F(DialogueSystemTest, TheSelectorUsesTheNearestUsableAndItsTriggerStartsAConversation) {
    DialogueDatabase db;
    // Neither conversation has lines, so once started it runs until StopConversation and the test
    // decides when it ends.
    db.conversations = {{"Blacksmith", {}}, {"Guard", {}}};
    DialogueSystem::Instance()->AddDatabase(db);
    SceneObject* player = Spawn<Selector, DialogueSystemEvents>("Player");
    SceneObject* near = Spawn<Usable, DialogueTrigger, DialogueSystemEvents>("Blacksmith");
    SceneObject* far = Spawn<Usable, DialogueTrigger>("Guard");
    near->transform()->SetPosition({2, 0, 0});
    far->transform()->SetPosition({4, 0, 0});
    near->GetComponent<DialogueTrigger>()->conversation = "Blacksmith";
    far->GetComponent<DialogueTrigger>()->conversation = "Guard";

    std::vector<std::string> seen;
    auto* ds = DialogueSystem::Instance();
    ds->ConversationStarted.Add([&seen](std::string t) { seen.push_back("start " + t); });
    ds->ConversationEnded.Add([&seen](std::string t) { seen.push_back("end " + t); });
    // Each DialogueSystemEvents component is handed the other participant: the player's listener
    // gets the Blacksmith's transform and the Blacksmith's listener gets the Player's.
    player->GetComponent<DialogueSystemEvents>()->onConversationStart.AddListener(
        [&seen](Ref<Transform> other) { seen.push_back("player meets " + other->name()); });
    near->GetComponent<DialogueSystemEvents>()->onConversationEnd.AddListener(
        [&seen](Ref<Transform> other) { seen.push_back("blacksmith leaves " + other->name()); });

    auto* selector = player->GetComponent<Selector>();
    EXPECT_EQ(selector->CurrentSelection(), near->GetComponent<Usable>());
    // Using the selection fires the DialogueTrigger on the same object as the Usable, and that
    // trigger starts the conversation named in its field.
    EXPECT_TRUE(selector->UseCurrentSelection());
    EXPECT_TRUE(DialogueManager::IsConversationActive());
    EXPECT_EQ(ds->currentConversation(), "Blacksmith");
    // "Guard" is in the database, so the refusal comes from the conversation that is still running
    // and not from the title.
    EXPECT_FALSE(ds->StartConversation("Guard"));  // one at a time
    DialogueManager::StopConversation();
    EXPECT_FALSE(ds->StartConversation("Nobody"));  // not in the database: a warning
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "[Dialogue] Conversation 'Nobody' not found in the dialogue database."));
    // A direct start with both transforms has to raise the same events, in the same order, as the
    // start through the selector.
    EXPECT_TRUE(ds->StartConversation("Blacksmith", player->transform(), near->transform()));
    DialogueManager::StopConversation();
    // The order is part of the check: at the start the system's event comes before the
    // component's, and at the end the component's comes before the system's.
    const std::vector<std::string> once = {"start Blacksmith", "player meets Blacksmith",
                                           "blacksmith leaves Player", "end Blacksmith"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // Exactly two rounds: the refused starts of "Guard" and "Nobody" must not raise an event.
    EXPECT_EQ(seen, twice);

    // With the nearer object out of range, the Guard at distance 4 becomes the selection. Once it
    // is moved away as well, the selection is null and using it returns false.
    near->transform()->SetPosition({20, 0, 0});  // beyond its use distance
    EXPECT_EQ(selector->CurrentSelection(), far->GetComponent<Usable>());
    far->transform()->SetPosition({30, 0, 0});
    EXPECT_EQ(selector->CurrentSelection(), nullptr);
    EXPECT_FALSE(selector->UseCurrentSelection());
}

TEST_F(DialogueSystemTest, TheQuestTrackerListsActiveQuestsAndFollowsChangesAndLoads) {
    DialogueDatabase db;
    // The third value is the text the tracker shows for this quest. "Other" has no database entry
    // below, so it is listed under its own name.
    db.quests.push_back({"FindTheSword", "Unassigned", "Find the sword"});
    DialogueSystem::Instance()->AddDatabase(db);
    SceneObject* ui = Spawn<Text>("TrackerText");
    SceneObject* tracker = Spawn<Veltrane>("Tracker");
    auto* v = tracker->GetComponent<Veltrane>();
    v->trackerText = ui->GetComponent<Text>();
    v->UpdateTracker();
    EXPECT_EQ(v->TrackedText(), "");

    // Saved while no quest is active, so applying it later has to empty the tracker.
    const std::string before = DialogueManager::GetSaveData();
    DialogueManager::SetQuestState("FindTheSword", QuestState::Active);
    DialogueManager::SetQuestState("Other", QuestState::Active);
    // There is no UpdateTracker call after the changes: the tracker has to rewrite the Text
    // component by itself, with one quest on each line.
    EXPECT_EQ(ui->GetComponent<Text>()->text, "Find the sword\nOther");
    DialogueManager::SetQuestState("Other", QuestState::Success);
    EXPECT_EQ(v->TrackedText(), "Find the sword");
    ASSERT_TRUE(DialogueManager::ApplySaveData(before));
    EXPECT_EQ(v->TrackedText(), "");

    tracker->SetActive(false);  // hidden: it no longer follows
    DialogueManager::SetQuestState("Other", QuestState::Active);
    // The quest is active now, yet the text keeps the empty value it had when the tracker was
    // hidden.
    EXPECT_EQ(v->TrackedText(), "");
}

TEST_F(DialogueSystemTest, ADatabaseFileGivesInitialValuesAndErrorsNameTheFileAndThePlace) {
    // Values are written as text and converted by their type: "7" becomes the integer 7, "0.25" a
    // float and "true" a boolean. The second argument is the file name that errors begin with.
    auto loaded = DialogueDatabase::FromText(R"({"name": "Main",
        "variables": [{"name": "WorldReady", "type": "Boolean", "value": "true"},
                      {"name": "Gold", "type": "Number", "value": "7"},
                      {"name": "Rate", "type": "Number", "value": "0.25"},
                      {"name": "Greeting", "type": "Text", "value": "Hello \"you\""}],
        "quests": [{"name": "FindTheSword", "state": "Active"}]})",
                                             "Main.json");
    ASSERT_TRUE(loaded.database) << loaded.error;
    DialogueSystem& ds = *DialogueSystem::Instance();
    ds.SetVariable("Gold", LuaValue(int64_t{100}));  // already set: an added database leaves it
    ds.AddDatabase(*loaded.database);
    EXPECT_EQ(ds.GetVariable("WorldReady"), LuaValue(true));
    EXPECT_EQ(ds.GetVariable("Gold"), LuaValue(int64_t{100}));
    EXPECT_EQ(ds.GetVariable("Rate"), LuaValue(0.25));
    EXPECT_EQ(ds.GetVariable("Greeting"), LuaValue("Hello \"you\""));
    EXPECT_EQ(ds.GetQuestState("FindTheSword"), QuestState::Active);
    // Unlike adding a database, a reset puts the initial values back, so Gold goes from 100 to the
    // file's 7 while the database stays loaded.
    ds.ResetDatabase(DatabaseResetOptions::KeepAllLoaded);
    EXPECT_EQ(ds.GetVariable("Gold"), LuaValue(int64_t{7}));

    // Each pair is a text and the start of the error it must give. Indexes count from zero, so
    // lines[1] is the second line. Where both variables lack a name, the first one is reported.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"{", "Main.json: syntax error"},
        {"[]", "Main.json: "},
        {R"({"variables": {}})", "Main.json: variables is not a list"},
        {R"({"variables": [{"name": "A", "type": "Number", "value": "ten"}]})",
         "Main.json: variables[0] (\"A\")"},
        {R"({"variables": [{}, {"type": "Boolean"}]})", "Main.json: variables[0] has no name"},
        {R"({"quests": [{"name": "Q", "state": "Done"}]})",
         "Main.json: quests[0] (\"Q\"): unknown state 'Done'"},
        {R"({"quests": [{"name": ["Q"]}]})", "Main.json: quests[0].name is not a text"},
        {R"({"conversations": [{"title": "T", "lines": {}}]})",
         "Main.json: conversations[0].lines is not a list"},
        {R"({"conversations": [{"title": "T", "lines": [{"text": "Hi"}, {"seconds": "-1"}]}]})",
         "Main.json: conversations[0].lines[1].seconds: '-1' is not a number of seconds from 0 to 600"},
        {R"({"conversations": [{"title": "T", "lines": [{"text": ["Hi"]}]}]})",
         "Main.json: conversations[0].lines[0].text is not a text"},
    };
    for (const auto& [text, error] : bad) {
        auto r = DialogueDatabase::FromText(text, "Main.json");
        EXPECT_FALSE(r.database) << text;
        // Only the beginning is compared, which leaves the detail after it free, such as the
        // wording of a syntax error.
        EXPECT_EQ(r.error.rfind(error, 0), 0u) << r.error;
    }
}

TEST_F(DialogueSystemTest, AConversationShowsItsLinesInTurnAndEndsAfterTheLastOrWhenTheActorWalksAway) {
    auto loaded = DialogueDatabase::FromText(R"({"conversations": [
        {"title": "Guard", "lines": [{"actor": "Guard", "text": "Halt.", "seconds": 1},
                                     {"text": "Who goes there?"}]},
        {"title": "Silent"}]})",
                                             "Main.json");
    ASSERT_TRUE(loaded.database) << loaded.error;
    // The second line gives no seconds, so it gets the default of 3. The whole conversation
    // therefore lasts 1 + 3 = 4 s.
    EXPECT_EQ(loaded.database->conversations[0].lines[1].seconds, 3.0f);
    DialogueSystem& ds = *DialogueSystem::Instance();
    ds.AddDatabase(*loaded.database);
    std::vector<std::string> ended;
    const int token = ds.ConversationEnded.Add([&](const std::string& t) { ended.push_back(t); });
    SceneObject* player = Spawn("Player");
    SceneObject* guard = Spawn<Usable>("Guard");
    // The guard stands at x = 2, inside its range of 3. Moving the player to x = -1.5 later makes
    // the distance 3.5, which is outside.
    guard->GetComponent<Usable>()->maxUseDistance = 3;
    guard->transform()->SetPosition({2, 0, 0});

    ASSERT_TRUE(ds.StartConversation("Guard", player->transform(), guard->transform()));
    EXPECT_TRUE(log().Contains("[Dialogue] Guard: Halt."));
    Seconds(0.9);
    EXPECT_EQ(ds.currentLine()->text, "Halt.");
    world().SetTimeScale(0);  // the lines wait while the game is paused
    // At 64 frames a second this is about 3.1 s, far more than the 0.1 s left of the first line,
    // so an unscaled clock would have moved on.
    Frames(200);
    EXPECT_EQ(ds.currentLine()->text, "Halt.");
    world().SetTimeScale(1);
    // Game time is now 0.9 + 0.2 = 1.1 s, just past the first line's single second.
    Seconds(0.2);
    EXPECT_EQ(ds.currentLine()->text, "Who goes there?");
    EXPECT_TRUE(log().Contains("[Dialogue] Guard: Who goes there?")) << "a blank actor is the title";
    // This brings game time to 3.8 s, short of the 4 s total, so the second line is still showing.
    // The next 0.2 s reach the end, and the conversation stops without a StopConversation call.
    Seconds(2.7);
    EXPECT_TRUE(ds.isConversationActive());
    Seconds(0.2);
    EXPECT_FALSE(ds.isConversationActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"Guard"}));

    // Walking out of the guard's use range ends it; a conversation without lines runs on.
    ASSERT_TRUE(ds.StartConversation("Guard", player->transform(), guard->transform()));
    player->transform()->SetPosition({-1.5f, 0, 0});
    Frames(2);
    EXPECT_FALSE(ds.isConversationActive());
    EXPECT_TRUE(log().Contains("[Dialogue] 'Guard' ended: Player walked away."));
    // The wall has no Usable and so no use range to leave, and the conversation has no lines to
    // run out of. Neither automatic ending applies, and it stays active until it is stopped.
    ASSERT_TRUE(ds.StartConversation("Silent", player->transform(), Spawn("Wall")->transform()));
    Seconds(30);
    EXPECT_TRUE(ds.isConversationActive());
    EXPECT_EQ(ds.currentLine(), nullptr);
    ds.StopConversation();
    EXPECT_EQ(ended, (std::vector<std::string>{"Guard", "Guard", "Silent"}));
    // The listener holds a reference to the local vector ended, so it is removed before that
    // vector goes out of scope.
    ds.ConversationEnded.Remove(token);
}

TEST_F(DialogueSystemTest, TriggersAndTheirConditionsComeFromSceneData) {
    SceneJson("Village", R"({"objects": [
        {"name": "Elder", "components": [
            {"type": "Dialogue.Usable"},
            {"type": "Dialogue.DialogueTrigger", "fields": {"trigger": "OnStart", "questName": "Greet",
                "questState": "Success", "condition": {"luaConditions": ["Variable[\"WorldReady\"] == true"]}}}]}]})");
    // Has to be set before the scene runs, because the trigger fires at the start and its
    // condition reads this variable then.
    DialogueManager::SetVariable("WorldReady", LuaValue(true));
    ASSERT_TRUE(LoadFirstScene("Village"));
    Frames(1);
    auto* trigger = world().FindFirstObjectByType<DialogueTrigger>();
    ASSERT_NE(trigger, nullptr);
    // The nested object in the scene data has to create the condition; without it the trigger
    // would fire with nothing to test.
    ASSERT_NE(trigger->GetCondition(), nullptr);
    EXPECT_EQ(trigger->GetCondition()->luaConditions.size(), 1u);
    EXPECT_EQ(trigger->FireCount(), 1);
    EXPECT_EQ(DialogueManager::GetQuestState("Greet"), QuestState::Success);
}

TEST_F(DialogueSystemTest, TheRunnerReadsTextAsTheValueItMeans) {
    // Quotes force a string, so "42" in quotes stays text while bare 42 becomes an integer. A word
    // that is no literal is kept as a string, and empty text means an empty string, not nil.
    const std::vector<std::pair<std::string, LuaValue>> cases = {
        {"true", LuaValue(true)},      {"false", LuaValue(false)},    {"nil", LuaValue()},
        {"42", LuaValue(int64_t{42})}, {"-3", LuaValue(int64_t{-3})}, {"2.5", LuaValue(2.5)},
        {"\"42\"", LuaValue("42")},    {"hello", LuaValue("hello")},  {"", LuaValue("")},
        {"\"\"", LuaValue("")},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(DialogueManager::ParseVariableText(text), value) << text;

    DialogueManager::SetVariable("Gold", DialogueManager::ParseVariableText("12"));
    EXPECT_EQ(DialogueManager::GetVariable("Gold").ToText(), "12");
    EXPECT_EQ(LuaValue(0.1).ToText(), "0.1");
    // Names match whatever their case, and a number is accepted as well. Unknown text gives an
    // empty result and not a default state, so a caller has to check it.
    EXPECT_EQ(ParseQuestState("success"), QuestState::Success);
    EXPECT_EQ(ParseQuestState("Active"), QuestState::Active);
    EXPECT_EQ(ParseQuestState("2"), QuestState::Success);
    EXPECT_FALSE(ParseQuestState("done"));
}

}  // namespace
