// The save manager: capture records, the file round trip, every failure of a load with the gate's
// reopening, the restore order, scene-changing loads, duplicate ids, hotkeys, deferred saves,
// hostile files and failed writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"
#include "Platform/Files/Files.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Time/Time.h"
#include "Scripts/SaveSystem/DialogueSystemWorldReadyGate.h"
#include "Scripts/SaveSystem/SaveID.h"
#include "Scripts/SaveSystem/SaveablePlayerTransform.h"
#include "Support/SaveFixture.h"

using namespace platform;
using RPG::SaveSystem::RpgGameSaveData;
using RPG::SaveSystem::SaveID;
using save_test::SaveProbe;

namespace {

// The full componentType text a capture writes for a SaveProbe. The capture test compares it
// whole, and other tests splice it into hand-written save files, so it must change together with
// the probe's registration.
const std::string kProbeType =
    "Tests.Save.SaveProbe, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kPoseType =
    "SaveablePlayerTransform, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Adds nothing to the shared fixture; the name only groups these tests.
class GameSaveManagerTest : public save_test::SaveFixture {};

TEST_F(GameSaveManagerTest, CaptureGivesOneRecordPerSaveableInSceneAndComponentOrder) {
    // Crate: a second probe saving a bare string; a child probe (not counted); an inactive object
    // whose SaveID never woke, so its blank id is written blank; a probe saving nothing.
    MakeRoom(false, R"(,
        {"name": "Crate2", "components": [
            {"type": "SaveID", "fields": {"id": "crate2"}},
            {"type": "Tests.Save.SaveProbe", "fields": {"value": "not \"json\"", "mode": 1}},
            {"type": "Tests.Save.SaveProbe", "fields": {"mode": 2}}],
         "children": [{"name": "Inner", "components": [{"type": "Tests.Save.SaveProbe"}]}]},
        {"name": "Sleeper", "active": false, "components": [
            {"type": "SaveID"}, {"type": "Tests.Save.SaveProbe", "fields": {"value": "zz"}}]})");
    Frames(1);
    // These four calls leave two ids. The repeated "p2" is dropped, the blank one is ignored, and
    // the rest keep the order of their first marking, not a sorted one.
    manager()->MarkPickupCollected("p2");
    manager()->MarkPickupCollected("p1");
    manager()->MarkPickupCollected("p2");
    manager()->MarkPickupCollected("  ");
    manager()->PreviewCapture();
    const RpgGameSaveData& d = manager()->lastCaptured;
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.sceneName, "SaveRoom");
    ASSERT_TRUE(d.dialogueSystem);
    EXPECT_EQ(d.collectedPickupIDs, (std::vector<std::string>{"p2", "p1"}));
    struct Row {
        std::string id, state;
    };
    // Both probes on Crate2 give a record under the same id, even the one whose state is empty, so
    // a record count is not a count of objects. Inner has no SaveID of its own and its probe gives
    // no record under its parent's id either.
    const std::vector<Row> rows = {{"player", R"({"value":"start"})"},
                                   {"crate", R"({"value":"start"})"},
                                   {"crate2", "not \"json\""},
                                   {"crate2", ""},
                                   {"", R"({"value":"zz"})"}};
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(d.objects.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(d.objects[i].id, rows[i].id) << i;
        EXPECT_EQ(d.objects[i].componentType, kProbeType) << i;
        EXPECT_EQ(d.objects[i].jsonState, rows[i].state) << i;
    }
    EXPECT_TRUE(log().Contains("[Save] Preview captured (not written)."));
    // A preview fills lastCaptured and logs, but must not create the file.
    EXPECT_FALSE(Files::Exists("save.json"));
}

TEST_F(GameSaveManagerTest, SaveLoadSaveGivesTheSameBytesInBothLayouts) {
    MakeRoom();
    Frames(3);  // the gate has written its variable
    // A newline, quotes, a backslash and a non-ASCII letter. The state is JSON held as a string
    // inside JSON, so each special character passes through two rounds of escaping and has to come
    // back unchanged.
    Probe("Crate")->value = "line\nbreak \"q\" \\ é";
    manager()->MarkPickupCollected("coin-1");
    manager()->SaveGame();
    const std::string first = SaveText();
    EXPECT_TRUE(log().Contains("[Save] Saved: " + *Files::PathOf("save.json")));
    // The manager writes the indented layout. The next check looks for escaped quotes because
    // jsonState is stored as a string, not as a nested object; the untouched "start" in it belongs
    // to the player's probe.
    EXPECT_NE(first.find("\n    \"version\": 1,"), std::string::npos) << first;
    EXPECT_NE(first.find(R"("jsonState": "{\"value\":\"start\"}")"), std::string::npos) << first;

    // Moves the live value away from the saved one, so that the check after the load can pass only
    // if the restore wrote it back.
    Probe("Crate")->value = "changed";
    manager()->LoadGame();
    EXPECT_EQ(Probe("Crate")->value, "line\nbreak \"q\" \\ é");
    EXPECT_TRUE(manager()->IsPickupCollected("coin-1"));
    // Eight frames are 8/64 = 0.125 s, past the gate's 0.1 s. The gate's variable is part of the
    // saved dialogue state, so saving while it is still shut would give different bytes.
    Frames(8);  // the gate is open again, as it was at the first save
    manager()->SaveGame();
    EXPECT_EQ(SaveText(), first);

    // The compact layout reads the same.
    RpgGameSaveData data;
    ASSERT_EQ(JsonErrorOf(FromJson(first, data)), JsonError::None);
    // If the conversion failed, an empty text would be written, the load would be refused, and the
    // probe would keep "again", which fails the last check.
    WriteSave(ToJson(data, false).value_or({}));
    Probe("Crate")->value = "again";
    manager()->LoadGame();
    EXPECT_EQ(Probe("Crate")->value, "line\nbreak \"q\" \\ é");
}

TEST_F(GameSaveManagerTest, EveryFailedLoadWarnsChangesNothingAndReopensTheGateAfterATenthOfASecond) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        const char* warning;
        int lines = 2;  // "[Save]" lines: the warning, and the reason after it
    };
    // Two hundred arrays are opened and none closed, so the text is both deeply nested and
    // unfinished.
    std::string deep = "{\"objects\":";
    for (int i = 0; i < 200; ++i) deep += "[";
    std::string garbage(10 * 1024 * 1024, '\0');
    // The bytes come from a fixed formula instead of a random source, so every run reads the same
    // 10 MiB.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    // Two cases log a single line: with no file there is nothing to parse, and the unknown scene's
    // text parses well and is refused only for its scene name. That last file carries a valid
    // crate record with the value "x", which would show in the probe if records were applied
    // before the scene was checked.
    const std::vector<Case> cases = {
        {"missing", "", "[Save] No save file found.", 1},
        {"empty", " \n ", "[Save] Save file invalid / empty."},
        {"not json", "save me", "[Save] Save file invalid / empty."},
        {"null", "null", "[Save] Save file invalid / empty."},
        {"truncated", R"({"version":1,"sceneName":"SaveRoom","objects":[{"id":"crate","comp)",
         "[Save] Save file invalid / empty."},
        {"wrong types", R"({"version":"1","objects":{"id":5}})", "[Save] Save file invalid / empty."},
        {"deep nesting", deep, "[Save] Save file invalid / empty."},
        {"garbage", garbage, "[Save] Save file invalid / empty."},
        {"unknown scene",
         R"({"sceneName":"Atlantis","objects":[{"id":"crate","componentType":")" + kProbeType +
             R"(","jsonState":"{\"value\":\"x\"}"}]})",
         "[Save] The saved scene 'Atlantis' is not in this game; nothing was loaded.", 1},
    };
    MakeRoom();
    // The gate must be open before the first case, or the later checks could not show that a
    // failed load shuts it. Each case ends with it open again, ready for the next.
    Frames(3);
    ASSERT_TRUE(GateOpen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log().Clear();
        // All cases share one room and one data folder. The log and the file of the previous case
        // have to go first, or the line count would add up and the "missing" case would find a
        // file.
        Files::Delete("save.json");
        if (!c.text.empty()) WriteSave(c.text);
        manager()->LoadGame();
        EXPECT_TRUE(log().Contains(LogLevel::Warning, c.warning));
        EXPECT_EQ(log().Count("[Save]"), c.lines);
        EXPECT_FALSE(log().Contains("[Save] Load complete."));
        // The value shows that no state was changed, the counter that the probe was not even
        // called.
        EXPECT_EQ(Probe("Crate")->value, "start");
        EXPECT_EQ(Probe("Crate")->restores, 0);
        EXPECT_FALSE(manager()->IsLoadInProgress());
        // Even a load that fails at once shuts the gate, so each way out of a load has to schedule
        // the reopening.
        EXPECT_FALSE(GateOpen());
        Frames(6);  // 6/64 s of real time
        EXPECT_FALSE(GateOpen());
        // The seventh frame brings the time to 7/64 = 0.109 s, the first step past 0.1 s; six
        // frames are only 0.094 s.
        Frames(1);
        EXPECT_TRUE(GateOpen());
        // The file is left as it was.
        if (!c.text.empty()) {
            EXPECT_EQ(SaveText().size(), c.text.size());
        }
    }
}

TEST_F(GameSaveManagerTest, AFolderWhereTheSaveShouldBeIsNamedAsOneOnLoad) {
    MakeRoom();
    Frames(3);
    // A folder at the save's path exists but cannot be read as a file, so it needs a message of
    // its own and must not be reported as a missing save.
    std::filesystem::create_directories(std::filesystem::path(dataFolder()) / "save.json");
    manager()->LoadGame();
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "[Save] " + *Files::PathOf("save.json") +
                                                      " is a folder, not a save file; nothing was loaded."));
    EXPECT_FALSE(log().Contains("[Save] No save file found."));
    EXPECT_FALSE(manager()->IsLoadInProgress());
    Frames(7);
    EXPECT_TRUE(GateOpen());
}

TEST_F(GameSaveManagerTest, HostileRecordsAreSkippedOrRefusedAndTheRestGoesOn) {
    MakeRoom();
    Frames(3);
    // A dialogue string the package refuses: the restore goes on and the gate still reopens. Records
    // of a class that is not saveable (the object's `SaveID`) are passed over too.
    WriteSave(R"({"dialogueSystem":{"serialized":"DialogueSave 1\nbroken"},"objects":[
        null,
        {"id":"crate","componentType":")" +
              kProbeType + R"(","jsonState":"{\"value\":[1,2]}"},
        {"id":"nobody","componentType":")" +
              kProbeType + R"(","jsonState":"{\"value\":\"n\"}"},
        {"id":"crate","componentType":"Gone.Class, Game","jsonState":"{}"},
        {"id":"crate","componentType":"","jsonState":"{}"},
        {"id":"","componentType":")" +
              kProbeType + R"(","jsonState":"{}"},
        {"id":"crate","componentType":"GameSaveManager, Game","jsonState":"{}"},
        {"id":"crate","componentType":"SaveID, Game","jsonState":"{}"},
        {"id":"player","componentType":")" +
              kProbeType + R"(","jsonState":"{\"value\":\"ok\"}"}]})");
    manager()->LoadGame();
    EXPECT_EQ(Probe("Crate")->value, "start");
    // Of the five records with the id "crate" only the first names the probe's class. It is handed
    // over and counted, but its value is an array where a string is expected, so the probe keeps
    // "start".
    EXPECT_EQ(Probe("Crate")->restores, 1);
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "[Save] The stored state of SaveProbe on 'Crate' could not be read"));
    // The player's record stands last, behind the null and all the unusable ones, so its value
    // proves that no earlier record stopped the loop.
    EXPECT_EQ(Probe("Player")->value, "ok");
    // The file names no scene, so the restore runs inside the LoadGame call and the line is there
    // before any frame has passed.
    EXPECT_TRUE(log().Contains("[Save] Load complete."));
    EXPECT_TRUE(
        log().Contains(LogLevel::Warning, "[Save] The dialogue package refused the saved dialogue state"));
    EXPECT_FALSE(GateOpen());
    Frames(7);
    EXPECT_TRUE(GateOpen());
}

TEST_F(GameSaveManagerTest, ThePoseIsRestoredAfterEveryOtherRecordWhereverItStands) {
    // With a delay of zero frames the pose lands within LoadGame, so the order can be checked
    // without running frames.
    MakeRoom(false, R"(,
        {"name": "Hero", "position": [1, 2, 3], "components": [
            {"type": "SaveID", "fields": {"id": "hero"}},
            {"type": "SaveablePlayerTransform", "fields": {"restoreDelayFrames": 0}},
            {"type": "Tests.Save.SaveProbe"}]})");
    Frames(1);
    // The pose record is put first on purpose; going by file order alone, the hero would move
    // before the probe is restored.
    WriteSave(
        R"({"sceneName":"SaveRoom","objects":[
        {"id":"hero","componentType":")" +
        kPoseType +
        R"(","jsonState":"{\"pos\":{\"x\":7,\"y\":8,\"z\":9},\"rot\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}}"},
        {"id":"hero","componentType":")" +
        kProbeType + R"(","jsonState":"{\"value\":\"v\"}"}]})");
    manager()->LoadGame();
    EXPECT_EQ(Probe("Hero")->value, "v");
    // The probe noted the hero's position while it was being restored. It is still the scene's (1,
    // 2, 3), although the hero stands at (7, 8, 9) when the load returns.
    EXPECT_EQ(Probe("Hero")->positionAtRestore, Vector3(1, 2, 3));
    EXPECT_EQ(world().FindByPath("Hero")->transform()->position(), Vector3(7, 8, 9));
}

TEST_F(GameSaveManagerTest, DuplicateIdsWarnWithBothNamesAndTheFirstTakesEveryRecord) {
    MakeRoom(false, R"(,
        {"name": "CrateCopy", "components": [
            {"type": "SaveID", "fields": {"id": "crate"}}, {"type": "Tests.Save.SaveProbe"}]},
        {"name": "CrateCopy2", "components": [
            {"type": "SaveID", "fields": {"id": "crate"}}, {"type": "Tests.Save.SaveProbe"}]})");
    Frames(1);
    // CrateCopy2 keeps the default "start", so the file holds three records for "crate" with the
    // values "a", "b" and "start".
    Probe("Crate")->value = "a";
    Probe("CrateCopy")->value = "b";
    manager()->SaveGame();
    manager()->LoadGame();
    EXPECT_TRUE(
        log().Contains(LogLevel::Warning,
                       "[Save] Duplicate SaveID detected: 'crate'. Keeping first instance 'Crate', ignoring "
                       "'CrateCopy'. (Make sure duplicated object templates generate new IDs.)"));
    EXPECT_TRUE(log().Contains("ignoring 'CrateCopy2'"));
    // All three records of the id went to the first object, in file order.
    EXPECT_EQ(Probe("Crate")->restores, 3);
    // Each record overwrote the one before, "a", then "b", then "start", so the last one in the
    // file wins.
    EXPECT_EQ(Probe("Crate")->value, "start");
    EXPECT_EQ(Probe("CrateCopy")->restores, 0);
}

TEST_F(GameSaveManagerTest, ASavedSceneIsLoadedFirstAndRestoredOnTheFrameAfterItWasSeenDone) {
    // This scene holds a crate but no manager, so the load can finish only if the manager outlives
    // the change of scene.
    SceneJson("Other", R"({"objects": [{"name": "Crate", "components": [
        {"type": "SaveID", "fields": {"id": "crate"}}, {"type": "Tests.Save.SaveProbe"}]}]})");
    MakeRoom();
    Frames(3);
    WriteSave(R"({"sceneName":"Other","objects":[{"id":"crate","componentType":")" + kProbeType +
              R"(","jsonState":"{\"value\":\"there\"}"}]})");
    int loadedFrame = -1;
    // Notes the frame in which the scene reports itself loaded, for comparison with the frame in
    // which the probe is restored.
    const int token =
        SceneManager::sceneLoaded().Add([&](Scene*, LoadMode) { loadedFrame = Time::frameCount(); });
    manager()->LoadGame();
    EXPECT_FALSE(GateOpen());
    EXPECT_TRUE(manager()->IsLoadInProgress());
    // Stops in the very frame of the restore, because the gate and load checks below count their
    // frames from there. The limit of ten keeps a load that never completes from hanging the test.
    for (int i = 0; i < 10 && !log().Contains("[Save] Load complete."); ++i) Frames(1);
    ASSERT_TRUE(log().Contains("[Save] Load complete."));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Other");
    // Checked with an assertion because the lines after it dereference the probe, which now has to
    // come from the new scene.
    ASSERT_NE(Probe("Crate"), nullptr);
    EXPECT_EQ(Probe("Crate")->value, "there");
    EXPECT_EQ(Probe("Crate")->restoreFrame, loadedFrame + 1);
    // The gate reopens 0.1 s of real time after the restore, the load ends after the inventories.
    EXPECT_FALSE(GateOpen());
    Frames(2);
    EXPECT_FALSE(manager()->IsLoadInProgress());
    // Two frames and these five make seven since the restore, 7/64 = 0.109 s, just past the gate's
    // tenth of a second.
    Frames(5);
    EXPECT_TRUE(GateOpen());
    SceneManager::sceneLoaded().Remove(token);
}

TEST_F(GameSaveManagerTest, ASaveDuringALoadIsDeferredAndRunsOnceWhenItHasEnded) {
    SceneJson("Other", R"({"objects": []})");
    MakeRoom();
    Frames(1);
    // Naming another scene stretches the load over several frames, which leaves room for save
    // requests in between.
    WriteSave(R"({"sceneName":"Other"})");
    manager()->LoadGame();
    manager()->SaveGame();
    manager()->SaveGame();
    EXPECT_TRUE(
        log().Contains(LogLevel::Info, "[Save] A load is in progress; the save runs when it has ended."));
    // The second request joins the one already waiting: it neither logs again nor leads to a
    // second write.
    EXPECT_EQ(log().Count("[Save] A load is in progress"), 1);
    // The file must stay untouched until the load has ended.
    EXPECT_EQ(SaveText(), R"({"sceneName":"Other"})");
    // The check comes before each frame, so a save written while the load was still in progress
    // would be caught on the next round.
    for (int i = 0; i < 20 && manager()->IsLoadInProgress(); ++i) {
        EXPECT_FALSE(log().Contains("[Save] Saved: "));
        Frames(1);
    }
    EXPECT_FALSE(manager()->IsLoadInProgress());
    EXPECT_EQ(log().Count("[Save] Saved: "), 1);
    // The space after the colon occurs only in the manager's indented layout. The hand-written
    // text has none, so this match shows that the file was really rewritten, and from the new
    // scene.
    EXPECT_NE(SaveText().find("\"sceneName\": \"Other\""), std::string::npos);
}

TEST_F(GameSaveManagerTest, ASaveAskedForDuringALoadIsWrittenBeforeTheNextLoadReadsTheFile) {
    // F9, then (while the load is still in progress) progress, F5, and F9 again: the second load
    // reads what F5 asked to write, and that is also what the file keeps.
    MakeRoom();
    Frames(3);
    Probe("Crate")->value = "old";
    manager()->SaveGame();
    PressKey(KeyCode::F9);
    Frames(1);
    ASSERT_TRUE(manager()->IsLoadInProgress());
    // The first restore is already over, but the load stays in progress for some frames more, so
    // this is progress made during a load.
    Probe("Crate")->value = "progress";
    PressKey(KeyCode::F5);
    Frames(1);
    ASSERT_TRUE(manager()->IsLoadInProgress());
    EXPECT_TRUE(log().Contains("[Save] A load is in progress; the save runs when it has ended."));
    PressKey(KeyCode::F9);
    Frames(1);
    EXPECT_TRUE(log().Contains("[Save] A save is waiting for the load in progress; this load follows it."));
    // One loop covers the first load, the deferred save and the second load. It works only if the
    // manager still reports a load in progress at the handover; a gap there would end the loop
    // early and leave the count of completed loads at 1.
    for (int i = 0; i < 40 && manager()->IsLoadInProgress(); ++i) Frames(1);
    EXPECT_FALSE(manager()->IsLoadInProgress());
    EXPECT_EQ(Probe("Crate")->value, "progress");
    // The value alone would prove little, since the test itself set "progress". The text last
    // handed to the probe shows what the second load read from the file.
    EXPECT_EQ(Probe("Crate")->lastRestored, R"({"value":"progress"})");
    EXPECT_NE(SaveText().find(R"(\"value\":\"progress\")"), std::string::npos) << SaveText();
    EXPECT_EQ(log().Count("[Save] Load complete."), 2);
    // Save, load: the deferred save came before the second load's restore.
    const std::vector<std::string> lines = log().Messages();
    // Later matches overwrite earlier ones, so these end as the deferred save and the second load,
    // not the first of each.
    int saved = -1, loaded = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].find("[Save] Saved: ") != std::string::npos) saved = i;
        if (lines[i].find("[Save] Load complete.") != std::string::npos) loaded = i;
    }
    EXPECT_LT(saved, loaded);
}

TEST_F(GameSaveManagerTest, ASaveBeforeTheRestoredPoseLandsCapturesThatPose) {
    MakeRoom(false, R"(,
        {"name": "Hero", "position": [7, 8, 9], "components": [
            {"type": "SaveID", "fields": {"id": "hero"}}, {"type": "SaveablePlayerTransform"}]})");
    Frames(3);
    manager()->SaveGame();
    Transform* hero = world().FindByPath("Hero")->transform();
    // Moves the hero off the saved pose, so that the pose landing can be told from the hero never
    // having moved.
    hero->SetPosition(Vector3(1, 1, 1));
    manager()->LoadGame();
    // Every frame of the pose's wait: a save asked for then writes the restored pose.
    for (int frame = 1; frame <= 10; ++frame) {
        Frames(1);
        SCOPED_TRACE(frame);
        // On the third frame the restored pose is still waiting and the hero stands at (1, 1, 1).
        // A save that captured at once would store that position.
        if (frame == 3) {
            ASSERT_EQ(hero->position(), Vector3(1, 1, 1));
            manager()->SaveGame();
        }
    }
    EXPECT_EQ(hero->position(), Vector3(7, 8, 9));
    for (int i = 0; i < 5 && manager()->IsLoadInProgress(); ++i) Frames(1);
    EXPECT_FALSE(manager()->IsLoadInProgress());
    RpgGameSaveData data;
    ASSERT_EQ(JsonErrorOf(FromJson(SaveText(), data)), JsonError::None);
    // The room's player and crate come first, so the hero's pose is the third record, at index 2.
    ASSERT_EQ(data.objects.size(), 3u);
    SaveablePlayerTransform::State pose;
    // The state is a JSON text inside the parsed file and needs a second parse of its own.
    ASSERT_EQ(JsonErrorOf(FromJson(data.objects[2].jsonState, pose)), JsonError::None);
    EXPECT_EQ(pose.pos, Vector3(7, 8, 9));
}

TEST_F(GameSaveManagerTest, APoseThatWaitsLongerThanFiveSecondsHoldsTheLoadNoLonger) {
    MakeRoom(false, R"(,
        {"name": "Hero", "components": [
            {"type": "SaveID", "fields": {"id": "hero"}},
            {"type": "SaveablePlayerTransform", "fields": {"restoreDelayFrames": 1000000}}]})");
    // At 64 frames a second a million frames take over four hours, so the pose cannot land within
    // this test.
    Frames(3);
    manager()->SaveGame();
    manager()->LoadGame();
    RealSeconds(4.9);
    EXPECT_TRUE(manager()->IsLoadInProgress());
    // 4.9 s and 0.2 s make 5.1 s, just past the limit of five.
    RealSeconds(0.2);
    EXPECT_FALSE(manager()->IsLoadInProgress());
    // Only the load stops waiting. The pose itself is not dropped and would still land after its
    // delay.
    EXPECT_TRUE(world().FindByPath("Hero")->GetComponent<SaveablePlayerTransform>()->IsRestorePending());
}

TEST_F(GameSaveManagerTest, F5AndF9InOneFrameSaveFirstThenLoadWhatWasWritten) {
    MakeRoom();
    Frames(1);
    Probe("Crate")->value = "keys";
    PressKey(KeyCode::F5);
    PressKey(KeyCode::F9);
    Frames(1);
    std::vector<std::string> lines = log().Messages();
    // Gives the index of the first line that contains the text, or -1 if there is none.
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    // This has to come first: with no save line its index would be -1, and the order check below
    // would pass for any completed load.
    ASSERT_GE(at("[Save] Saved: "), 0);
    EXPECT_GT(at("[Save] Load complete."), at("[Save] Saved: "));
    EXPECT_EQ(Probe("Crate")->lastRestored, R"({"value":"keys"})");
}

TEST_F(GameSaveManagerTest, OnlyTheFirstManagerLivesAndAnAutoLoadingCopyAsksItToLoad) {
    MakeRoom();
    Frames(1);
    GameSaveManager* first = manager();
    Probe("Crate")->value = "saved";
    manager()->SaveGame();
    // The room again, now with an auto-loading copy of the manager.
    SceneJson("SaveRoom", RoomJson(true, ""));
    // Loading the room anew gives a fresh crate with "start", so finding "saved" afterwards means
    // that the surviving manager restored it.
    SceneManager::LoadAsync("SaveRoom");
    Frames(4);
    EXPECT_EQ(manager(), first);
    EXPECT_EQ(world().FindObjectsByType<GameSaveManager>(true).size(), 1u);
    EXPECT_EQ(Probe("Crate")->value, "saved");
    EXPECT_TRUE(log().Contains("[Save] Load complete."));
    // A copy with automatic loading off does not load.
    log().Clear();
    // The same room without automatic loading. The save still holds "saved", so the crate keeping
    // "start" shows that nothing asked for a load.
    SceneJson("Quiet", RoomJson(false, ""));
    SceneManager::LoadAsync("Quiet");
    Frames(4);
    EXPECT_EQ(Probe("Crate")->value, "start");
    EXPECT_FALSE(log().Contains("[Save] Load complete."));
}

TEST_F(GameSaveManagerTest, AFailedWriteLogsAnErrorAndNoSuccessLine) {
    MakeRoom();
    Frames(1);
    manager()->SaveGame();
    const std::string before = SaveText();
    log().Clear();
    // The save file's place is taken by a folder; the defaults snapshot's too.
    Files::Delete("save.json");
    Files::Delete("ds_defaults.json");
    // The inner folder makes the outer one non-empty, so it cannot simply be removed or replaced
    // like an empty folder or a file.
    std::filesystem::create_directories(std::filesystem::path(dataFolder()) / "save.json" / "x");
    std::filesystem::create_directories(std::filesystem::path(dataFolder()) / "ds_defaults.json" / "x");
    manager()->SaveGame();
    EXPECT_TRUE(log().Contains(LogLevel::Error, "[Save] Could not write "));
    // The log was cleared beforehand, so this error comes from the save itself: SaveGame tries to
    // write the defaults snapshot again when its file is gone.
    EXPECT_TRUE(log().Contains(LogLevel::Error, "[DS Defaults] Could not write "));
    EXPECT_FALSE(log().Contains("[Save] Saved: "));
    EXPECT_FALSE(log().Contains("[DS Defaults] Created"));
    (void)before;
}

}  // namespace
