// The Lua state of the dialogue package: variables by name through the C API, and conditions that
// cannot harm the game whatever scene data holds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Core/Log.h"
#include "Platform/Dialogue/LuaSandbox.h"

using namespace platform;
using namespace platform::dialogue;

namespace {

TEST(LuaSandboxTest, VariablesKeepTheirKindAndValueWhateverTheirName) {
    LuaSandbox lua;
    ASSERT_TRUE(lua.ok());
    // Names and values that would break (or run) Lua text if they were ever pasted into code.
    const std::string hostileName = "a\"] = nil; os.exit() --";
    // The names are test data as much as the values. Pasted between the quotes of Variable["..."],
    // the hostile one would close the string and run the rest as code.
    const std::vector<std::pair<std::string, LuaValue>> cases = {
        {"WorldReady", LuaValue(true)},
        {"Count", LuaValue(int64_t{42})},
        {"Big", LuaValue(std::numeric_limits<int64_t>::min())},
        {"Half", LuaValue(0.5)},
        {"Whole float", LuaValue(3.0)},
        {"Text", LuaValue("say \"hi\"\nthen ]] leave")},
        {"Bytes", LuaValue(std::string("a\0b", 3))},
        {"Grüße", LuaValue("日本語")},
        {hostileName, LuaValue("x\"); os.exit(); --")},
        {"", LuaValue(false)},
    };
    for (const auto& [name, value] : cases) lua.SetVariable(name, value);
    // Reading starts only after all the values are set, so two names that ended up under one key
    // would show as a wrong value here.
    for (const auto& [name, value] : cases) EXPECT_EQ(lua.GetVariable(name), value) << name;
    // 3.0 has to stay a float and not turn into the integer 3, though the two are equal in Lua.
    EXPECT_EQ(lua.GetVariable("Whole float").kind(), LuaValue::Kind::Number);
    EXPECT_EQ(lua.Variables().size(), cases.size());

    // Setting nil removes the variable: it then reads like one that was never set, and nil counts
    // as false.
    lua.SetVariable("Count", LuaValue());
    EXPECT_TRUE(lua.GetVariable("Count").IsNil());
    EXPECT_TRUE(lua.GetVariable("never set").IsNil());
    EXPECT_FALSE(lua.GetVariable("never set").AsBool());
}

TEST(LuaSandboxTest, QuestStatesReadBackAndUnknownQuestsAreUnassigned) {
    LuaSandbox lua;
    lua.SetQuestState("FindTheSword", QuestState::Active);
    lua.SetQuestState("Odd \"name\"", QuestState::Failure);
    EXPECT_EQ(lua.GetQuestState("FindTheSword"), QuestState::Active);
    EXPECT_EQ(lua.GetQuestState("Odd \"name\""), QuestState::Failure);
    EXPECT_EQ(lua.GetQuestState("Nobody"), QuestState::Unassigned);
    // Conditions see a quest's state as lower-case text in its State field, so QuestState::Active
    // compares equal to "active".
    EXPECT_TRUE(lua.Evaluate("Quest[\"FindTheSword\"].State == \"active\""));
    lua.SetQuestState("FindTheSword", QuestState::Success);
    EXPECT_FALSE(lua.Evaluate("Quest[\"FindTheSword\"].State == \"active\""));
}

TEST(LuaSandboxTest, TheWorldReadyConditionFollowsTheVariable) {
    LuaSandbox lua;
    const std::string condition = "Variable[\"WorldReady\"] == true";
    EXPECT_FALSE(lua.Evaluate(condition));  // nil is not true
    lua.SetVariable("WorldReady", LuaValue(true));
    EXPECT_TRUE(lua.Evaluate(condition));
    lua.SetVariable("WorldReady", LuaValue(false));
    EXPECT_FALSE(lua.Evaluate(condition));
    lua.SetVariable("WorldReady", LuaValue("true"));  // a string is not the boolean
    EXPECT_FALSE(lua.Evaluate(condition));
    lua.SetVariable("WorldReady", LuaValue(true));
    EXPECT_TRUE(lua.Evaluate(condition));
    EXPECT_TRUE(lua.Evaluate("  Variable.WorldReady and not Variable.Missing -- comment"));
    // The length operator does not count named entries, so #Variable is 0 although WorldReady is
    // set.
    EXPECT_TRUE(lua.Evaluate("string.upper(\"a\") == \"A\" and math.max(1, 2) == 2 and #Variable == 0"));
    // A condition that is simply false is not a failure: the false results above must leave the
    // count at zero.
    EXPECT_EQ(lua.reportedFailures(), 0u);
}

TEST(LuaSandboxTest, HostileConditionsAreFalseLoggedOnceAndChangeNothing) {
    LogCapture log;
    LuaSandbox lua(16u * 1024u * 1024u);
    lua.SetVariable("WorldReady", LuaValue(true));
    lua.SetQuestState("Q", QuestState::Active);
    // Several entries end in return true, so they would pass if their write or allocation went
    // through. Doubling a string 40 times would need 2^40 bytes, and the last text is true after
    // its spaces, so only its length can refuse it.
    const std::vector<std::string> hostile = {
        "os.exit()",
        "io.open(\"/etc/passwd\")",
        "load(\"return true\")()",
        "loadstring(\"return true\")()",
        "dofile(\"/etc/passwd\")",
        "require(\"os\")",
        "debug.sethook()",
        "collectgarbage(\"stop\")",
        "(function() while true do end end)()",
        "(function() while true do pcall(function() while true do end end) end end)()",
        "#string.rep(\"x\", 2^31) > 0",
        "#(\"x\"):rep(4000000000) > 0",
        "(function() local s = \"x\" for i = 1, 40 do s = s .. s end return true end)()",
        "(function() local t = {} for i = 1, 1e8 do t[i] = i end return true end)()",
        "error({})",
        "error(nil)",
        "(function() Variable.WorldReady = false return true end)()",
        "(function() Quest.Q.State = \"failure\" return true end)()",
        "(function() string.upper = nil return true end)()",
        "(function() x = 1 return true end)()",
        "setmetatable({}, {})",
        "string.find((\"a\"):rep(30), \"a-a-a-a-a-a-a-a-a-a-b\")",
        "string.dump(print)",
        "math.random() >= 0",
        ")(",
        std::string(LuaSandbox::kMaxConditionLength + 1, ' ').append("true"),
    };
    for (const std::string& text : hostile) {
        EXPECT_FALSE(lua.Evaluate(text)) << text;
        EXPECT_FALSE(lua.Evaluate(text)) << text;  // the second failure is silent
    }
    // Each text ran twice but counts once, so the total equals the number of different texts.
    EXPECT_EQ(lua.reportedFailures(), hostile.size());
    int warnings = 0;
    for (const auto& e : log.entries())
        if (e.level == LogLevel::Warning && e.message.rfind("[Dialogue] Lua condition failed: '", 0) == 0)
            ++warnings;
    EXPECT_EQ(warnings, static_cast<int>(hostile.size()));
    EXPECT_TRUE(log.Contains("instruction limit"));
    // error({}) raises a table instead of a message, so the report has to name the type of the
    // error object.
    EXPECT_TRUE(log.Contains("error object is a table value"));

    // The game goes on: the state is intact and usable, and the garbage is gone.
    EXPECT_EQ(lua.GetVariable("WorldReady"), LuaValue(true));
    EXPECT_EQ(lua.GetQuestState("Q"), QuestState::Active);
    EXPECT_TRUE(lua.Evaluate("Variable[\"WorldReady\"] == true"));
    EXPECT_TRUE(lua.Evaluate("string.upper(\"a\") == \"A\""));
    // Less than 1 MiB may remain in use, although some of the texts built large strings and tables
    // before they were stopped.
    EXPECT_LT(lua.memoryInUse(), 1024u * 1024u);
}

TEST(LuaSandboxTest, ConditionsCannotLeaveValuesForEachOther) {
    LuaSandbox lua;
    // The function would return true if the assignment to a new global went through, so false
    // means that the write itself failed.
    EXPECT_FALSE(lua.Evaluate("(function() shared = 1 return true end)()"));
    EXPECT_TRUE(lua.Evaluate("shared == nil"));
    // Reading a name that is not there gives nil and no error. Since pcall is among them, a
    // condition cannot catch its own failure and carry on.
    EXPECT_TRUE(lua.Evaluate("os == nil and io == nil and load == nil and debug == nil and pcall == nil"));
}

}  // namespace
