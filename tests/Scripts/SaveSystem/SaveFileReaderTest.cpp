// The save file: read by the record reader with the save file's own cases, and its own writer, which
// gives the general writer's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Json/Json.h"
#include "Scripts/SaveSystem/SaveFileIO.h"

using namespace platform;
using RPG::SaveSystem::LoadedSave;
using RPG::SaveSystem::RpgGameSaveData;
using RPG::SaveSystem::SaveFileIO;

namespace {

// Checks the save file's readers and writer against the general JSON code. One table of texts
// serves two tests: ParseSave is compared with the fixed errors and records given in each row,
// then ParseLoadedSave has to agree with ParseSave on the same texts and a few more. The fixed
// rows therefore anchor both readers. The writer is compared byte for byte with Json::ToJson, in
// the compact and the indented layout.
struct Case {
    std::string text;
    JsonError error;
    std::string record;  // compact JSON of the record read (the unchanged one after a failure)
};

// The save file's own edge cases, each with the record the record reader gives (from one that
// holds only the scene name "before") or the failure.
std::vector<Case> SaveTexts() {
    // Seventy arrays are opened inside the object and none is closed. The expected error is
    // TooDeep and not Syntax, so the depth limit has to stop the reader before it comes to the
    // missing end.
    std::string deep = "{\"objects\":";
    for (int i = 0; i < 70; ++i) deep += "[";
    // The record as it stands before each read: version 1 is the default, and dialogueSystem is
    // left out of the text while it is null.
    const std::string unchanged =
        R"({"version":1,"sceneName":"before","collectedPickupIDs":[],"objects":[]})";
    // A missing field keeps its old value, while null empties a string or a list. A version of 1.0
    // is accepted as the integer 1, but 1.5 is a wrong type and 4294967296, which is 2 to the
    // power of 32, is out of range. A read takes effect as a whole: in the row with "changed", the
    // scene name and objects are valid, but the bad version after them leaves the record
    // untouched.
    return {
        {R"({"version":1,"sceneName":"Game","dialogueSystem":{"serialized":"x\ny"},"collectedPickupIDs":["a","b"],
            "objects":[{"id":"p","componentType":"T, Game","jsonState":"{\"level\":2}"}]})",
         JsonError::None,
         R"({"version":1,"sceneName":"Game","dialogueSystem":{"serialized":"x\ny"},"collectedPickupIDs":["a","b"],)"
         R"("objects":[{"id":"p","componentType":"T, Game","jsonState":"{\"level\":2}"}]})"},
        {"\xEF\xBB\xBF{\"version\": 3}", JsonError::None,
         R"({"version":3,"sceneName":"before","collectedPickupIDs":[],"objects":[]})"},
        {R"({"version":1.0,"sceneName":null,"dialogueSystem":null,"collectedPickupIDs":null,"objects":null})",
         JsonError::None, R"({"version":1,"sceneName":"","collectedPickupIDs":[],"objects":[]})"},
        {R"({"objects":[null,{"id":null,"extra":[1,{"x":2}]},{}],"collectedPickupIDs":[null,"c"],"unknown":true})",
         JsonError::None,
         R"({"version":1,"sceneName":"before","collectedPickupIDs":["","c"],)"
         R"("objects":[{"id":"","componentType":"","jsonState":""},{"id":"","componentType":"","jsonState":""}]})"},
        {R"({"sceneName":"A","sceneName":"B","objects":[{"id":"1"}],"objects":[{"id":"2"},{"id":"3"}]})",
         JsonError::None,
         R"({"version":1,"sceneName":"B","collectedPickupIDs":[],)"
         R"("objects":[{"id":"2","componentType":"","jsonState":""},{"id":"3","componentType":"","jsonState":""}]})"},
        {R"({"dialogueSystem":{"other":1}})", JsonError::None,
         R"({"version":1,"sceneName":"before","dialogueSystem":{"serialized":""},"collectedPickupIDs":[],"objects":[]})"},
        {R"({"dialogueSystem":{"serialized":"A"},"dialogueSystem":{"x":1}})", JsonError::None,
         R"({"version":1,"sceneName":"before","dialogueSystem":{"serialized":""},"collectedPickupIDs":[],"objects":[]})"},
        // The last duplicate wins whole, and a null one keeps what the record held before the read.
        {R"({"dialogueSystem":{"serialized":"x"},"dialogueSystem":null})", JsonError::None, unchanged},
        {R"({"version":"1"})", JsonError::WrongType, unchanged},
        {R"({"version":1.5})", JsonError::WrongType, unchanged},
        {R"({"version":4294967296})", JsonError::OutOfRange, unchanged},
        {R"({"sceneName":5})", JsonError::WrongType, unchanged},
        {R"({"objects":{"id":"x"}})", JsonError::WrongType, unchanged},
        {R"({"objects":[5]})", JsonError::WrongType, unchanged},
        {R"({"objects":[{"id":true}]})", JsonError::WrongType, unchanged},
        {R"({"collectedPickupIDs":[1]})", JsonError::WrongType, unchanged},
        {R"({"dialogueSystem":[]})", JsonError::WrongType, unchanged},
        {R"({"dialogueSystem":{"serialized":false}})", JsonError::WrongType, unchanged},
        {R"({"sceneName":"changed","objects":[{"id":"1"}],"version":"late"})", JsonError::WrongType,
         unchanged},
        {"[1,2]", JsonError::NotAnObject, unchanged},
        {"null", JsonError::NotAnObject, unchanged},
        {"\"text\"", JsonError::NotAnObject, unchanged},
        {"", JsonError::Empty, unchanged},
        {"   ", JsonError::Empty, unchanged},
        {"{", JsonError::Syntax, unchanged},
        {"{\"a\":1,}", JsonError::Syntax, unchanged},
        {"{\"s\":\"\xC3\x28\"}", JsonError::InvalidUtf8, unchanged},
        {deep, JsonError::TooDeep, unchanged},
    };
}

TEST(SaveFileReaderTest, ReadsEveryTextByTheRecordRules) {
    for (const Case& c : SaveTexts()) {
        SCOPED_TRACE(c.text);
        RpgGameSaveData d;
        // The preset name shows which texts really set the scene name and which leave it alone.
        d.sceneName = "before";
        Status read = SaveFileIO::ParseSave(c.text, d);
        EXPECT_EQ(JsonErrorOf(read), c.error) << (read ? "" : read.error().ToString());
        // This also runs after a failed read, where the record must match its state before the
        // call.
        EXPECT_EQ(ToJson(d).value_or({}), c.record);
    }
}

// The restore's reader views the object records in the parsed text, or reads them the general way
// when it cannot: either way it gives what the record reader gives (from a new record), failures
// and their messages included.
TEST(SaveFileReaderTest, TheRestoresReaderGivesTheRecordReadersResult) {
    // The record column is empty because the check below takes its expected result from ParseSave.
    // The rows repeat a key within one object, repeat the whole list so that only "c" may remain,
    // and fail after an object has already been read.
    const Case more[] = {
        {R"({"objects":[{"id":"a","id":"b","jsonState":null,"componentType":"T"},{"x":1}],"version":2})",
         JsonError::None, ""},
        {R"({"objects":[],"objects":[{"id":"a"}],"sceneName":"S","objects":[{"id":"c"}]})", JsonError::None,
         ""},
        {R"({"objects":[{"id":"a"}],"sceneName":7})", JsonError::WrongType, ""},
    };
    auto check = [](const Case& c) {
        SCOPED_TRACE(c.text);
        // Unlike the test above, this starts from a new record without the preset name, since the
        // restore's reader fills a new one as well.
        RpgGameSaveData expected;
        const Status general = SaveFileIO::ParseSave(c.text, expected);
        LoadedSave save;
        const Status loaded = SaveFileIO::ParseLoadedSave(c.text, save);
        EXPECT_EQ(JsonErrorOf(loaded), JsonErrorOf(general));
        EXPECT_EQ(JsonErrorOf(loaded), c.error);
        // On failure both readers must give the same message, and nothing half-read may remain: no
        // objects, and data equal to a new record.
        if (!general) {
            EXPECT_EQ(loaded ? "" : loaded.error().ToString(), general.error().ToString());
            EXPECT_TRUE(save.objects.empty());
            // The two fallback texts differ on purpose. If neither record could be written as
            // JSON, equal fallbacks would let the comparison pass.
            EXPECT_EQ(ToJson(save.data).value_or("left"), ToJson(RpgGameSaveData()).value_or("new"));
            return;
        }
        // The objects are kept apart from the other data, so they are copied back into an ordinary
        // record to compare the two results as one text. The parsed text belongs to the case and
        // outlives the views into it.
        RpgGameSaveData seen = save.data;
        seen.objects.clear();
        for (const LoadedSave::Object& o : save.objects)
            seen.objects.push_back(
                {std::string(o.id), std::string(o.componentType), std::string(o.jsonState)});
        EXPECT_EQ(ToJson(seen).value_or("seen"), ToJson(expected).value_or("expected"));
    };
    for (const Case& c : SaveTexts()) check(c);
    for (const Case& c : more) check(c);
}

TEST(SaveFileReaderTest, WritesTheGeneralWritersBytesInBothLayouts) {
    RpgGameSaveData empty;
    RpgGameSaveData full;
    full.sceneName = "Game \"1\"";
    full.dialogueSystem = std::make_shared<DialogueSystemSaveBridge::DSData>();
    // The sample has line breaks, a backslash and a control character, and the other fields add
    // quotes, an empty string and a non-ASCII letter, so the writer's escaping has to agree for
    // each of them.
    full.dialogueSystem->serialized = "DialogueSave 1\nv a s \\x\n\x01";
    full.collectedPickupIDs = {"a", "", "é"};
    full.objects = {{"id", "T, Game", R"({"level":2})"}, {"", "", ""}};
    RpgGameSaveData listsOnly;
    listsOnly.objects = {{"x", "y", "z"}};
    // Three records in two layouts give six comparisons. The empty one and the one with only
    // objects cover lists and a dialogue part that are not filled in.
    for (const RpgGameSaveData* d : {&empty, &full, &listsOnly})
        for (bool indented : {false, true}) {
            Result<std::string> general = Json::ToJson(*d, indented);
            Result<std::string> own = SaveFileIO::SaveText(*d, indented);
            // Checked first, because two failed results would both turn into empty text and look
            // equal.
            ASSERT_TRUE(own.ok());
            EXPECT_EQ(own.value_or({}), general.value_or({}));
        }
    RpgGameSaveData bad;
    // 0xC3 starts a two-byte UTF-8 character, but 0x28 cannot continue one. Both writers must
    // refuse such text with the same error instead of writing it.
    bad.objects = {{"\xC3\x28", "", ""}};
    EXPECT_EQ(JsonErrorOf(SaveFileIO::SaveText(bad, true)), JsonError::InvalidUtf8);
    EXPECT_EQ(JsonErrorOf(Json::ToJson(bad, true)), JsonError::InvalidUtf8);
}

}  // namespace
