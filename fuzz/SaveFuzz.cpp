// The save loader on any bytes as "save.json": the restore's reader gives the record reader's
// result (from a new record); the record reader reads the save file (a refused text leaves the
// record as it was; an accepted one writes, reads and writes again to the same bytes), and the save
// file's own writer gives the record writer's bytes in both layouts. Then the saveable components
// of the player read every record's stored state: a state they refuse leaves them as they were.
#include <string>

#include "FuzzSupport.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Json/Json.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"
#include "Scripts/LevelSystem/SaveablePlayerLevel.h"
#include "Scripts/SaveSystem/SaveFileIO.h"
#include "Scripts/SaveSystem/SaveablePlayerTransform.h"

using namespace platform;
using RPG::SaveSystem::ISaveable;
using RPG::SaveSystem::LoadedSave;
using RPG::SaveSystem::RpgGameSaveData;
using RPG::SaveSystem::SaveFileIO;

namespace {

std::string Written(const RpgGameSaveData& d) {
    Result<std::string> w = Json::ToJson(d);
    fuzz::Require(w.ok(), "an accepted save could not be written");
    for (bool indented : {false, true}) {
        Result<std::string> own = SaveFileIO::SaveText(d, indented);
        fuzz::Require(
            own.ok() && own.value_or({}) == (indented ? Json::ToJson(d, true).value_or({}) : w.value_or({})),
            "the save writer and the record writer wrote different bytes");
    }
    return w.value_or({});
}

std::string Captured(ISaveable& s) {
    return RPG::SaveSystem::StateText(s.CaptureState()).value_or({});
}

void RestoreStates(const RpgGameSaveData& save) {
    World world;
    SceneObject* player = world.CreateObject("Player");
    player->AddComponent<PlayerLevelSystem>();
    ISaveable* saveables[] = {player->AddComponent<SaveablePlayerLevel>(),
                              player->AddComponent<SaveablePlayerTransform>()};
    world.Frame();
    size_t n = 0;
    for (const auto& record : save.objects) {
        if (++n > 16) break;
        for (ISaveable* s : saveables) {
            const std::string before = Captured(*s);
            if (!s->RestoreState(Value(record.jsonState)))
                fuzz::Require(Captured(*s) == before, "a refused state changed the component");
        }
        world.Frame();
    }
}

// The restore's reader (views of the records, or the general reader where it cannot view them)
// gives what the record reader gives from a new record, a refusal and its message included.
void CompareRestoreReader(std::string_view text) {
    RpgGameSaveData expected;
    const Status general = SaveFileIO::ParseSave(text, expected);
    LoadedSave save;
    const Status loaded = SaveFileIO::ParseLoadedSave(std::string(text), save);
    fuzz::Require(loaded.ok() == general.ok(), "the restore's reader and the record reader disagree");
    if (!general) {
        fuzz::Require(loaded.error().ToString() == general.error().ToString() && save.objects.empty(),
                      "the restore's reader refused the save differently");
        return;
    }
    RpgGameSaveData seen = save.data;
    seen.objects.clear();
    for (const LoadedSave::Object& o : save.objects)
        seen.objects.push_back({std::string(o.id), std::string(o.componentType), std::string(o.jsonState)});
    fuzz::Require(Written(seen) == Written(expected), "the restore's reader read other records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    CompareRestoreReader(text);
    RpgGameSaveData save;
    save.sceneName = "Untouched";
    save.collectedPickupIDs = {"kept"};
    save.dialogueSystem = std::make_shared<DialogueSystemSaveBridge::DSData>();
    save.dialogueSystem->serialized = "kept";
    const std::string before = Written(save);
    if (!SaveFileIO::ParseSave(text, save)) {
        fuzz::Require(Written(save) == before, "a refused save changed the record");
        return 0;
    }
    const std::string first = Written(save);
    RpgGameSaveData again;
    fuzz::Require(SaveFileIO::ParseSave(first, again).ok(), "a written save refused on read");
    fuzz::Require(Written(again) == first, "write, read, write changed the bytes");
    RestoreStates(save);
    return 0;
}
