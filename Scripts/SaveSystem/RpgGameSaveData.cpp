/*
 * Describes the save record and its object records to the type registry, which the general JSON
 * reader and writer work from.
 */
#include "Scripts/SaveSystem/RpgGameSaveData.h"

#include "Platform/Core/Component.h"

namespace RPG::SaveSystem {

void RpgGameSaveData::ObjectRecord::Reflect(platform::TypeBuilder<ObjectRecord>& b) {
    b.Serializable()
        .Field("id", &ObjectRecord::id)
        .Field("componentType", &ObjectRecord::componentType)
        .Field("jsonState", &ObjectRecord::jsonState);
}

void RpgGameSaveData::Reflect(platform::TypeBuilder<RpgGameSaveData>& b) {
    // `SaveFileIO::SaveText` writes these same names in this same order by hand. A field added,
    // renamed or moved here has to be changed there too, or the two writers give different text.
    b.Serializable()
        .Field("version", &RpgGameSaveData::version)
        .Field("sceneName", &RpgGameSaveData::sceneName)
        .Field("dialogueSystem", &RpgGameSaveData::dialogueSystem)
        .Field("collectedPickupIDs", &RpgGameSaveData::collectedPickupIDs)
        .Field("objects", &RpgGameSaveData::objects);
}

}  // namespace RPG::SaveSystem

PLATFORM_REGISTER_TYPE(RPG::SaveSystem::RpgGameSaveData, "RPG.SaveSystem.RpgGameSaveData")
PLATFORM_REGISTER_TYPE(RPG::SaveSystem::RpgGameSaveData::ObjectRecord,
                       "RPG.SaveSystem.RpgGameSaveData.ObjectRecord")
