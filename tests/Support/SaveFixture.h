// Shared set-up of the save tests: a saveable probe component that records its restores, and a
// fixture with a save room scene (manager, gate, hotkeys, a player and a crate).
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/SaveSystem/ISaveable.h"
#include "Support/TestWorld.h"

namespace save_test {

// Saves `value` as a record ({"value": ...}), as a bare string, or nothing, by `mode`.
class SaveProbe : public platform::Behaviour, public RPG::SaveSystem::ISaveable {
    PLATFORM_OBJECT(SaveProbe, platform::Behaviour)
public:
    struct State {
        PLATFORM_RECORD(State)
        std::string value;
    };
    enum class Mode { Record, Text, Nothing };

    std::string value = "start";
    Mode mode = Mode::Record;
    int restores = 0;
    std::string lastRestored;
    int restoreFrame = -1;
    bool worldReadyAtRestore = true;
    platform::Vector3 positionAtRestore{0, 0, 0};

    platform::Value CaptureState() override;
    bool RestoreState(const platform::Value& state) override;
};

class SaveFixture : public testing_support::TestWorld {
public:
    static std::string RoomJson(bool autoLoad, const std::string& extraObjects);

protected:
    // "SaveRoom": Systems (GameSaveManager with autoLoadOnStart as given, the gate, SaveHotkeys),
    // Player (SaveID "player", probe), Crate (SaveID "crate", probe), all extra objects appended.
    void MakeRoom(bool autoLoad = false, const std::string& extraObjects = "");
    GameSaveManager* manager() { return GameSaveManager::Instance(); }
    SaveProbe* Probe(const std::string& path);
    std::string SaveText();
    void WriteSave(const std::string& text);
    bool GateOpen();
};

}  // namespace save_test
