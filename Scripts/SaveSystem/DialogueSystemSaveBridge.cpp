/*
 * Passes the dialogue package's save string out and back in through a one-field record, without
 * parsing it.
 */
#include "Scripts/SaveSystem/DialogueSystemSaveBridge.h"

#include "Platform/Core/Component.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Scripts/SaveSystem/SaveID.h"

using namespace platform;

DialogueSystemSaveBridge::DSData DialogueSystemSaveBridge::Capture() {
    DSData data;
    data.serialized = dialogue::DialogueManager::GetSaveData();
    return data;
}

bool DialogueSystemSaveBridge::Restore(const DSData* data) {
    // Nothing to apply counts as success, so a save without dialogue data is not reported as a
    // refusal; false comes only from the package.
    if (!data || RPG::SaveSystem::SaveID::IsBlank(data->serialized)) return true;
    return dialogue::DialogueManager::ApplySaveData(data->serialized,
                                                    dialogue::DatabaseResetOptions::KeepAllLoaded);
}

void DialogueSystemSaveBridge::DSData::Reflect(TypeBuilder<DSData>& b) {
    // The string is the record's only reflected field.
    b.Serializable().Field("serialized", &DSData::serialized);
}

PLATFORM_REGISTER_TYPE(DialogueSystemSaveBridge::DSData, "DialogueSystemSaveBridge.DSData")
