// The dialogue glue: the world-ready gate (trigger conditions, the Lua variable, delays in real
// time, block generations), the save bridge and the defaults snapshot.
#include <gtest/gtest.h>

#include "Platform/Core/World.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Dialogue/DialogueTrigger.h"
#include "Platform/Files/Files.h"
#include "Platform/Scenes/SceneManager.h"
#include "Scripts/SaveSystem/DialogueSystemDefaultsStore.h"
#include "Scripts/SaveSystem/DialogueSystemSaveBridge.h"
#include "Scripts/SaveSystem/DialogueSystemWorldReadyGate.h"
#include "Support/TestWorld.h"

using namespace platform;
using platform::dialogue::DialogueManager;
using platform::dialogue::DialogueTrigger;

namespace {

// Runs the gate, the defaults store and the dialogue variables against a live test world. The gate
// adds this exact condition text to triggers and writes the Lua variable it names, so a trigger
// that carries it fires only while that variable is true. The gate tests steer it with scene
// loads, paired block calls and counted frames. The snapshot test uses one file and one variable,
// Gold, through all its steps, so each step starts from what the one before it left.
const std::string kGate = "Variable[\"WorldReady\"] == true";

class DialogueGlueTest : public testing_support::TestWorld {
protected:
    // Adds the gate to an inactive object and activates it only after logDebug is set, so the gate
    // already has the chosen value when it becomes active.
    DialogueSystemWorldReadyGate* MakeGate(bool logDebug = false) {
        SceneObject* o = world().CreateObject("Gate");
        o->SetActive(false);
        auto* gate = o->AddComponent<DialogueSystemWorldReadyGate>();
        gate->logDebug = logDebug;
        o->SetActive(true);
        return gate;
    }
    // A variable that is missing or not a boolean counts as not ready, so a false result alone
    // does not prove that the gate wrote anything.
    static bool LuaReady() { return DialogueManager::GetVariable("WorldReady").BoolOr(false); }
};

TEST_F(DialogueGlueTest, AfterASceneLoadEveryTriggerGetsTheConditionOnceAndStaysShutWhileBlocked) {
    SceneJson("Village",
              R"({"objects": [{"name": "Smith", "components": [{"type": "Dialogue.DialogueTrigger"}]}]})");
    MakeGate(true);
    // Triggers without a condition, with others, with the expression typed by a designer.
    auto* bare = Spawn<DialogueTrigger>("Bare")->GetComponent<DialogueTrigger>();
    auto* other = Spawn<DialogueTrigger>("Other")->GetComponent<DialogueTrigger>();
    other->EnsureCondition().luaConditions = {"1 == 1"};
    auto* typed = Spawn<DialogueTrigger>("Typed")->GetComponent<DialogueTrigger>();
    // The condition is there already, in the same words the gate would add, so the gate must
    // recognise it and leave the list at one entry.
    typed->EnsureCondition().luaConditions = {kGate};
    SceneObject* sleeping = world().CreateObject("Sleeping");
    sleeping->SetActive(false);
    auto* inactive = sleeping->AddComponent<DialogueTrigger>();
    // Raising the event by hand makes the gate treat the triggers above as those of a newly loaded
    // scene. The next check shows that nothing is injected inside the event itself; it happens a
    // frame later.
    SceneManager::sceneLoaded().Raise(world().activeScene(), LoadMode::Single);
    EXPECT_EQ(bare->GetCondition(), nullptr);
    Frames(1);
    ASSERT_NE(bare->GetCondition(), nullptr);
    EXPECT_EQ(bare->GetCondition()->luaConditions, std::vector<std::string>{kGate});
    // The gate's expression goes after the existing conditions and does not replace them.
    EXPECT_EQ(other->GetCondition()->luaConditions, (std::vector<std::string>{"1 == 1", kGate}));
    EXPECT_EQ(typed->GetCondition()->luaConditions, std::vector<std::string>{kGate});
    EXPECT_EQ(inactive->GetCondition()->luaConditions, std::vector<std::string>{kGate});
    // Four triggers are found, the one on the inactive object included, but the typed one needs no
    // change, which leaves 3 of 4.
    EXPECT_TRUE(log().Contains("[DS Gate] Injected into 3/4 triggers in scene '"));
    Frames(1);
    EXPECT_TRUE(log().Contains("[DS Gate] WorldReady = True"));
    EXPECT_TRUE(LuaReady());
    EXPECT_TRUE(bare->Fire());

    DialogueSystemWorldReadyGate::Instance()->BeginLoadBlock();
    EXPECT_FALSE(LuaReady());
    EXPECT_TRUE(log().Contains("[DS Gate] WorldReady = False"));
    EXPECT_FALSE(bare->Fire());
    // "1 == 1" still holds here, so the refusal comes from the added condition: a trigger needs
    // all of its conditions.
    EXPECT_FALSE(other->Fire());

    // A real scene load: its triggers get the condition, earlier ones are not doubled.
    SceneManager::LoadAsync("Village");
    // Several frames, because the load is asynchronous and the injection comes a frame after the
    // scene has loaded.
    Frames(5);
    auto* smith = world().FindByPath("Smith")->GetComponent<DialogueTrigger>();
    EXPECT_EQ(smith->GetCondition()->luaConditions, std::vector<std::string>{kGate});
    // No EndLoadBlock has followed the block above, so loading a scene must not open the gate by
    // itself.
    EXPECT_FALSE(smith->Fire());
}

TEST_F(DialogueGlueTest, TheGateOpensAfterItsDelayInRealTimeAndALateReopenNeverOpensALaterBlock) {
    DialogueSystemWorldReadyGate* gate = MakeGate();
    Frames(3);
    // A zero or negative delay opens the gate within the call, before any frame has run.
    for (float delay : {0.0f, -1.0f}) {
        gate->BeginLoadBlock();
        gate->EndLoadBlock(delay);
        EXPECT_TRUE(gate->IsWorldReady());
        EXPECT_TRUE(LuaReady());
    }
    // With the time scale at 0, scaled game time stands still, so a delay counted in it would
    // never end.
    world().SetTimeScale(0);
    gate->BeginLoadBlock();
    gate->EndLoadBlock(0.1f);
    // The counts enclose the 0.1 s delay: the gate is still shut after six frames and open after
    // the seventh. They depend on the frame length of the test world.
    Frames(6);
    EXPECT_FALSE(gate->IsWorldReady());
    Frames(1);
    EXPECT_TRUE(gate->IsWorldReady());
    EXPECT_TRUE(LuaReady());

    // A new block within the first one's delay: the first reopen does nothing, the second opens.
    gate->BeginLoadBlock();
    gate->EndLoadBlock(0.1f);
    Frames(3);
    gate->BeginLoadBlock();
    // With the three frames before the new block, thirteen have passed since the first reopen was
    // asked for. Seven were enough above, so its delay is long over and only the newer block can
    // be keeping the gate shut.
    Frames(10);
    EXPECT_FALSE(gate->IsWorldReady());
    EXPECT_FALSE(LuaReady());
    gate->EndLoadBlock(0.1f);
    Frames(7);
    EXPECT_TRUE(gate->IsWorldReady());

    // Another variable name: the gate writes that one; nothing was logged all along.
    gate->luaGateVariable = "OtherReady";
    gate->SetWorldReady(false);
    // The fallback is true here, so a false result proves that the gate really wrote the variable
    // under its new name.
    EXPECT_FALSE(DialogueManager::GetVariable("OtherReady").BoolOr(true));
    EXPECT_TRUE(LuaReady());
    EXPECT_FALSE(log().Contains("[DS Gate]"));
}

TEST_F(DialogueGlueTest, TheSnapshotIsWrittenOnceUnlessOverwrittenAndAppliesBack) {
    DialogueManager::SetVariable("Gold", dialogue::LuaValue(5));
    // Three calls give one log line, because the later ones find the file in place and leave it
    // alone.
    for (int i = 0; i < 3; ++i) DialogueSystemDefaultsStore::EnsureDefaultsCreated("ds_defaults.json", false);
    EXPECT_EQ(log().Count("[DS Defaults] Created defaults snapshot: " + *Files::PathOf("ds_defaults.json")),
              1);
    const std::string compact = *Files::ReadText("ds_defaults.json");
    EXPECT_EQ(compact.find('\n'), std::string::npos);  // one line: the string's breaks are escaped
    // rfind with position 0 tests the start of the text only. The line break inside the saved
    // string shows up as a backslash and an n.
    EXPECT_EQ(compact.rfind("{\"serialized\":\"DialogueSave 1\\n", 0), 0u) << compact;

    // Gold moves from 5 to 9, so reading 5 after the restore can only come from the snapshot.
    DialogueManager::SetVariable("Gold", dialogue::LuaValue(9));
    EXPECT_TRUE(DialogueSystemDefaultsStore::ApplyDefaults("ds_defaults.json"));
    EXPECT_TRUE(log().Contains("[DS Defaults] Applied defaults snapshot to Dialogue System."));
    EXPECT_EQ(DialogueManager::GetVariable("Gold"), dialogue::LuaValue(5));

    DialogueManager::SetVariable("Gold", dialogue::LuaValue(9));
    // Overwriting does not ask whether the file exists, so both calls write and log. The flag
    // picks the indented layout, seen in the four spaces checked below.
    DialogueSystemDefaultsStore::OverwriteDefaults("ds_defaults.json", true);
    DialogueSystemDefaultsStore::OverwriteDefaults("ds_defaults.json", true);
    EXPECT_EQ(log().Count("[DS Defaults] Overwrote defaults snapshot: "), 2);
    EXPECT_EQ(Files::ReadText("ds_defaults.json")->rfind("{\n    \"serialized\": ", 0), 0u);

    struct Case {
        const char* text;  // nullptr: no file
        bool applied;
        const char* line;
    };
    // Empty text, an array and a cut-off object all end in the same message. A blank serialized
    // string counts as applied yet changes no variable, while the last row parses as JSON and is
    // then refused by the dialogue system.
    const Case cases[] = {
        {nullptr, false, "[DS Defaults] Defaults file not found: "},
        {"", false, "[DS Defaults] Defaults file parsed but DS data was null."},
        {"[1]", false, "[DS Defaults] Defaults file parsed but DS data was null."},
        {"{\"serialized\":", false, "[DS Defaults] Defaults file parsed but DS data was null."},
        {"{\"serialized\":\"  \"}", true, "[DS Defaults] Applied defaults snapshot to Dialogue System."},
        {"{\"serialized\":\"DialogueSave 1\\nbroken\"}", false, "[Dialogue] Save data refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        // The log and the file are reset for each case, so a matching line or leftover snapshot
        // from an earlier round cannot satisfy the checks.
        log().Clear();
        Files::Delete("ds_defaults.json");
        if (c.text) {
            EXPECT_TRUE(Files::WriteText("ds_defaults.json", c.text));
        }
        // Gold is 7, a value that neither earlier snapshot held, and it must still be 7 afterwards
        // even in the row that reports success.
        DialogueManager::SetVariable("Gold", dialogue::LuaValue(7));
        EXPECT_EQ(DialogueSystemDefaultsStore::ApplyDefaults("ds_defaults.json"), c.applied);
        EXPECT_TRUE(log().Contains(c.line));
        EXPECT_EQ(DialogueManager::GetVariable("Gold"), dialogue::LuaValue(7));
    }
    // A damaged snapshot is never rewritten by EnsureDefaultsCreated.
    EXPECT_TRUE(Files::WriteText("ds_defaults.json", "damaged"));
    DialogueSystemDefaultsStore::EnsureDefaultsCreated("ds_defaults.json", true);
    EXPECT_EQ(*Files::ReadText("ds_defaults.json"), "damaged");
}

}  // namespace
