// The save file's own reader and writer give what the general record reader and writer give.
#include <gtest/gtest.h>

#include "Platform/Json/Json.h"
#include "Scripts/SaveSystem/SaveFileIO.h"

using namespace platform;
using RPG::SaveSystem::RpgGameSaveData;
using RPG::SaveSystem::SaveFileIO;

namespace {

TEST(SaveFileReaderTest, ReadsEveryTextLikeTheGeneralReader) {
    std::string deep = "{\"objects\":";
    for (int i = 0; i < 70; ++i) deep += "[";
    const std::string texts[] = {
        R"({"version":1,"sceneName":"Game","dialogueSystem":{"serialized":"x\ny"},"collectedPickupIDs":["a","b"],
            "objects":[{"id":"p","componentType":"T, Game","jsonState":"{\"level\":2}"}]})",
        "\xEF\xBB\xBF{\"version\": 3}",
        R"({"version":1.0,"sceneName":null,"dialogueSystem":null,"collectedPickupIDs":null,"objects":null})",
        R"({"objects":[null,{"id":null,"extra":[1,{"x":2}]},{}],"collectedPickupIDs":[null,"c"],"unknown":true})",
        R"({"sceneName":"A","sceneName":"B","objects":[{"id":"1"}],"objects":[{"id":"2"},{"id":"3"}]})",
        R"({"dialogueSystem":{"other":1}})",
        R"({"dialogueSystem":{"serialized":"A"},"dialogueSystem":{"x":1}})",
        R"({"version":"1"})",
        R"({"version":1.5})",
        R"({"version":4294967296})",
        R"({"sceneName":5})",
        R"({"objects":{"id":"x"}})",
        R"({"objects":[5]})",
        R"({"objects":[{"id":true}]})",
        R"({"collectedPickupIDs":[1]})",
        R"({"dialogueSystem":[]})",
        R"({"dialogueSystem":{"serialized":false}})",
        "[1,2]",
        "null",
        "\"text\"",
        "",
        "   ",
        "{",
        "{\"a\":1,}",
        "{\"s\":\"\xC3\x28\"}",
        deep,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        RpgGameSaveData general, own;
        general.sceneName = own.sceneName = "before";
        const JsonError generalError = Json::FromJson(text, general);
        const JsonError ownError = SaveFileIO::ParseSave(text, own);
        EXPECT_EQ(ownError == JsonError::None, generalError == JsonError::None)
            << JsonErrorText(ownError) << " / " << JsonErrorText(generalError);
        EXPECT_EQ(ToJson(own).text, ToJson(general).text);
    }
}

TEST(SaveFileReaderTest, WritesTheGeneralWritersBytesInBothLayouts) {
    RpgGameSaveData empty;
    RpgGameSaveData full;
    full.sceneName = "Game \"1\"";
    full.dialogueSystem = std::make_shared<DialogueSystemSaveBridge::DSData>();
    full.dialogueSystem->serialized = "DialogueSave 1\nv a s \\x\n\x01";
    full.collectedPickupIDs = {"a", "", "é"};
    full.objects = {{"id", "T, Game", R"({"level":2})"}, {"", "", ""}};
    RpgGameSaveData listsOnly;
    listsOnly.objects = {{"x", "y", "z"}};
    for (const RpgGameSaveData* d : {&empty, &full, &listsOnly})
        for (bool indented : {false, true}) {
            JsonWriteResult general = Json::ToJson(*d, indented);
            JsonWriteResult own = SaveFileIO::SaveText(*d, indented);
            ASSERT_TRUE(own.ok());
            EXPECT_EQ(own.text, general.text);
        }
    RpgGameSaveData bad;
    bad.objects = {{"\xC3\x28", "", ""}};
    EXPECT_EQ(SaveFileIO::SaveText(bad, true).error, JsonError::InvalidUtf8);
    EXPECT_EQ(Json::ToJson(bad, true).error, JsonError::InvalidUtf8);
}

}  // namespace
