// The dialogue package's save string: every variable and quest state comes back exactly, and a
// damaged string is refused without touching the state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Dialogue/DialogueSaveData.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Dialogue/RecordText.h"
#include "Platform/Packwarden/Packwarden.h"
#include "Support/TestWorld.h"
#include "fuzz/Checks/DialogueChecks.h"
#include "fuzz/Checks/InventoryChecks.h"

using namespace platform;
using namespace platform::dialogue;

namespace {

class DialogueSaveDataTest : public testing_support::TestWorld {
protected:
    // Runs before each test body, so the variables and quests come from the test and not from the
    // game's databases.
    DialogueSaveDataTest() { DialogueSystem::Instance()->ReplaceDatabases({}); }
};

// Sets values that a text format easily loses: the largest integer, a fraction with no exact
// binary form, negative zero, infinity, the smallest denormal, quotes, line breaks, a trailing
// space and an embedded zero byte.
void FillState(DialogueSystem& ds) {
    ds.SetVariable("WorldReady", LuaValue(true));
    ds.SetVariable("SwordEquipped", LuaValue(false));
    ds.SetVariable("Gold", LuaValue(int64_t{-12}));
    // 9223372036854775807 has no exact double, so a trip through floating point would round it up
    // to 2^63.
    ds.SetVariable("Max", LuaValue(std::numeric_limits<int64_t>::max()));
    ds.SetVariable("Tenth", LuaValue(0.1));
    ds.SetVariable("NegZero", LuaValue(-0.0));
    ds.SetVariable("Huge", LuaValue(std::numeric_limits<double>::infinity()));
    ds.SetVariable("Tiny", LuaValue(std::numeric_limits<double>::denorm_min()));
    ds.SetVariable("Quoted", LuaValue("He said \"go\" and 'stay'"));
    // The %41 is literal text and must come back as those three characters, not as the letter A.
    // The line breaks must not split the record, and the space at the end must not be trimmed.
    ds.SetVariable("Lines", LuaValue("first\nsecond\r\nthird\t%41 end "));
    ds.SetVariable("Unicode", LuaValue("Grüße, 日本語, emoji 🙂"));
    ds.SetVariable("Empty", LuaValue(""));
    // The length is given because a plain C string would stop at the zero byte and store only "a".
    ds.SetVariable("Nul", LuaValue(std::string("a\0b", 3)));
    ds.SetVariable("name with spaces %", LuaValue("v"));
    ds.SetQuestState("FindTheSword", QuestState::Active);
    ds.SetQuestState("Done", QuestState::Success);
    ds.SetQuestState("Lost", QuestState::Failure);
    ds.SetQuestState("Later", QuestState::Unassigned);
}

TEST_F(DialogueSaveDataTest, ApplyingTheSaveStringRestoresEveryVariableAndQuestExactly) {
    DialogueSystem& ds = *DialogueSystem::Instance();
    FillState(ds);
    // const auto makes copies, so the changes below cannot reach the two snapshots.
    const auto variables = ds.lua().Variables();
    const auto quests = ds.lua().Quests();
    const std::string saved = ds.GetSaveData();

    // Change everything: other values, kinds, a new variable and quest, a removed one.
    ds.SetVariable("WorldReady", LuaValue(false));
    ds.SetVariable("Gold", LuaValue(5.5));
    ds.SetVariable("Quoted", LuaValue());
    ds.SetVariable("Unicode", LuaValue("plain"));
    ds.SetVariable("AddedLater", LuaValue(true));
    ds.SetQuestState("FindTheSword", QuestState::Failure);
    ds.SetQuestState("NewQuest", QuestState::Active);

    ASSERT_TRUE(ds.ApplySaveData(saved));
    // Comparing the whole collections also proves that loading replaces the state and does not
    // merge into it: AddedLater and NewQuest have to be gone.
    EXPECT_EQ(ds.lua().Variables(), variables);
    EXPECT_EQ(ds.lua().Quests(), quests);
    EXPECT_EQ(ds.GetSaveData(), saved);  // save, load, save again: the same bytes
    EXPECT_EQ(ds.GetVariable("Tenth"), LuaValue(0.1));
    // -0.0 == 0.0 is true, so the comparisons above cannot notice a lost sign.
    EXPECT_TRUE(std::signbit(ds.GetVariable("NegZero").AsNumber()));
    EXPECT_EQ(ds.GetVariable("Max").kind(), LuaValue::Kind::Integer);
    EXPECT_TRUE(ds.GetVariable("AddedLater").IsNil());
    EXPECT_EQ(ds.GetQuestState("NewQuest"), QuestState::Unassigned);
}

TEST_F(DialogueSaveDataTest, ADamagedSaveStringIsRefusedWithAWarningAndChangesNothing) {
    DialogueSystem& ds = *DialogueSystem::Instance();
    FillState(ds);
    const std::string good = ds.GetSaveData();
    // The current state is made to differ from the good save. A damaged text that was applied even
    // in part would then change what GetSaveData returns.
    ds.SetVariable("WorldReady", LuaValue(false));
    ds.SetQuestState("FindTheSword", QuestState::Success);
    const std::string before = ds.GetSaveData();

    // Swaps one byte for x, or for y where it already is x, so the result differs from the good
    // text at any position.
    auto flip = [&](size_t at) {
        std::string s = good;
        s[at] = s[at] == 'x' ? 'y' : 'x';
        return s;
    };
    // If the text is stored escaped, the literal is not found and the search falls back to the
    // variable's name. "Unicode" is 7 bytes, and a space, a one-letter kind and a space follow, so
    // offset 10 is the first byte of the value.
    const size_t value = good.find("Grüße") == std::string::npos ? good.find("Unicode") : good.find("Grüße");
    // rfind finds the closing "end " line even if a value holds the same letters, as Lines does.
    // The added record goes just before that line, so the text looks complete but no longer
    // matches its ending.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"last byte gone", good.substr(0, good.size() - 1)},
        {"end line gone", good.substr(0, good.rfind("end "))},
        {"a value altered", flip(value + 10)},
        {"a record added",
         good.substr(0, good.rfind("end ")) + "v Extra b true\n" + good.substr(good.rfind("end "))},
        {"another format", "{\"serialized\": \"x\"}"},
        {"Lua code", "Variable[\"WorldReady\"] = true"},
        {"another version", "DialogueSave 2" + good.substr(good.find('\n'))},
        {"binary", std::string("\x1bLua\x54\0\x19\x93", 8)},
    };
    for (const auto& [what, text] : damaged) {
        // Cleared on each pass, so the warning found below belongs to this text and not to an
        // earlier one.
        log().Clear();
        EXPECT_FALSE(ds.ApplySaveData(text)) << what;
        EXPECT_TRUE(log().Contains(LogLevel::Warning, "[Dialogue] Save data refused: ")) << what;
        EXPECT_EQ(ds.GetSaveData(), before) << what;
    }
}

TEST_F(DialogueSaveDataTest, DecodingRefusesMalformedRecordsEvenWithAGoodChecksum) {
    // Hand-built texts with valid framing: only the records are wrong.
    auto framed = [](std::vector<std::pair<std::string, std::vector<std::string>>> records) {
        RecordText t(DialogueSaveData::kMagic, DialogueSaveData::kVersion);
        for (auto& [tag, fields] : records) t.Add(tag, fields);
        return t.Finish();
    };
    // These cases fix the strict rules: kinds and booleans must be spelt exactly, an integer takes
    // no fraction, and a second record for the same variable is an error, not an override.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"unknown kind", framed({{"v", {"A", "t", "x"}}})},
        {"integer with a fraction", framed({{"v", {"A", "i", "1.5"}}})},
        {"boolean spelt otherwise", framed({{"v", {"A", "b", "True"}}})},
        {"missing value", framed({{"v", {"A", "b"}}})},
        {"unknown quest state", framed({{"q", {"Q", "done"}}})},
        {"duplicate variable", framed({{"v", {"A", "b", "true"}}, {"v", {"A", "b", "false"}}})},
        {"unknown record", framed({{"x", {"A"}}})},
    };
    std::string error;
    for (const auto& [what, text] : cases) {
        EXPECT_FALSE(DialogueSaveData::Decode(text, error)) << what;
        // rfind with position 0 is a prefix test: the error has to open with the line it is about.
        EXPECT_EQ(error.rfind("line ", 0), 0u) << what << ": " << error;
    }
    // The accepted text shows that framed() builds input the decoder can read, so the refusals
    // above come from the records. It also shows that nan is a valid float.
    EXPECT_TRUE(DialogueSaveData::Decode(framed({{"v", {"A", "f", "nan"}}, {"q", {"Q", "active"}}}), error));
}

TEST_F(DialogueSaveDataTest, RevertToDefaultDropsTheExtraDatabasesWhileKeepAllLoadedKeepsThem) {
    DialogueSystem& ds = *DialogueSystem::Instance();
    DialogueDatabase extra;
    extra.name = "Extra";
    extra.variables.push_back({"ExtraFlag", "Boolean", "true"});
    ds.AddDatabase(extra);
    const size_t loaded = ds.databases().size();
    // With fewer than two databases, the drop to one below would prove nothing.
    ASSERT_GE(loaded, 2u);
    const std::string saved = ds.GetSaveData();

    // KeepAllLoaded has to be tried first, because RevertToDefault removes the extra database that
    // this call is meant to keep.
    ASSERT_TRUE(ds.ApplySaveData(saved, DatabaseResetOptions::KeepAllLoaded));
    EXPECT_EQ(ds.databases().size(), loaded);
    ASSERT_TRUE(ds.ApplySaveData(saved, DatabaseResetOptions::RevertToDefault));
    EXPECT_EQ(ds.databases().size(), 1u);
    // The saved value itself still comes back.
    EXPECT_EQ(ds.GetVariable("ExtraFlag"), LuaValue(true));
}

}  // namespace

namespace {

// The fuzz entry points take any bytes: a few seeds, good and bad, run without a failure.
TEST(FuzzEntryPointsTest, TakeAnyBytes) {
    platform::LogCapture quiet;
    DialogueSaveData data;
    data.variables = {{"A", LuaValue("x y\n")}, {"B", LuaValue(int64_t{3})}};
    data.quests = {{"Q", QuestState::Success}};
    // The real encoders build two well-formed texts, so some seeds get past the framing checks and
    // reach the record handling.
    const std::string save = data.Encode();
    RecordText inv(packwarden::Packwarden::kMagic, packwarden::Packwarden::kVersion);
    inv.Add("slot", {"Main", "1", "Sword", "1"});
    inv.Add("currency", {"Gold", "7"});
    const std::string invText = inv.Finish();
    const std::vector<std::string> seeds = {"",          "true",
                                            "os.exit()", "(function() while true do end end)()",
                                            save,        save.substr(0, 20),
                                            invText,     std::string("\0\xff", 2)};
    for (const std::string& s : seeds) {
        // The size travels separately because one seed holds a zero byte and another is empty.
        // Each entry point gets each seed, so it also meets the other formats, and the endless Lua
        // loop has to be cut off for this test to finish.
        auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
        EXPECT_EQ(FuzzLuaCondition(bytes, s.size()), 0);
        EXPECT_EQ(FuzzDialogueSaveData(bytes, s.size()), 0);
        EXPECT_EQ(packwarden::FuzzPackwardenSaveText(bytes, s.size()), 0);
    }
}

}  // namespace
