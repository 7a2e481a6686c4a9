// `RpgGameSaveData`: the root record of the save file, and `ObjectRecord`, one per saved component.
//
// The file is the JSON of this record: keys are the field names in declaration order; indented or
// compact, readers accept both. `jsonState` holds a component's state as text (a state record's
// compact JSON escaped inside the string, or whatever string the component gave). A missing, null
// or empty string reads as blank. `version` is always written 1 and read by nobody.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Component.h"
#include "Scripts/SaveSystem/DialogueSystemSaveBridge.h"

namespace RPG::SaveSystem {

struct RpgGameSaveData {
    PLATFORM_RECORD(RpgGameSaveData)

    struct ObjectRecord {
        PLATFORM_RECORD(ObjectRecord)
        std::string id;
        // The component class's assembly-qualified name, resolved back through the type registry.
        std::string componentType;
        std::string jsonState;
    };

    int version = 1;
    std::string sceneName;
    // Absent in a file that has none: the restore then leaves the dialogue state alone.
    std::shared_ptr<DialogueSystemSaveBridge::DSData> dialogueSystem;
    std::vector<std::string> collectedPickupIDs;
    std::vector<ObjectRecord> objects;
};

}  // namespace RPG::SaveSystem
