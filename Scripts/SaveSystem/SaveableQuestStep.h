// `SaveableQuestStep`: remembers across saves whether one task of a quest has been performed
// ({"taskPerformed": ...}) and lets designers attach its consequences to two event lists:
// `onPerformNow` when `MarkTaskPerformed` performs it (the game is then saved at once, when there
// is a save manager), and `onAlreadyPerformed` to re-apply them later: each time the component is
// enabled while the task is performed (`applyOnEnable`), and after a restore that reads a record
// saying it is performed (`applyOnRestore`). A restored unperformed step raises nothing, so it never
// replays the consequences of being performed.
//
// A stored text in double quotes (a JSON string that holds the record) is unwrapped first. A text
// that does not read as the record changes nothing and raises nothing; the step deals with such a
// failure itself and never reports it to the save manager. Restores run in the save manager's first
// pass, so the listeners run while the dialogue gate is still shut.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Reflection/EventList.h"
#include "Scripts/SaveSystem/ISaveable.h"
#include "Scripts/SaveSystem/SaveID.h"

class SaveableQuestStep : public platform::Behaviour, public RPG::SaveSystem::ISaveable {
    PLATFORM_OBJECT(SaveableQuestStep, platform::Behaviour)
public:
    struct SaveState {
        PLATFORM_RECORD(SaveState)
        bool taskPerformed = false;
    };
    // Reads a state text stored as a JSON string back into the text it holds.
    struct StringBox {
        PLATFORM_RECORD(StringBox)
        std::string value;
    };

    // Read by no operation: the save manager finds the step through the `SaveID` on its object.
    platform::Ref<RPG::SaveSystem::SaveID> saveID;
    bool applyOnEnable = true;
    bool applyOnRestore = true;
    platform::EventList<> onAlreadyPerformed;
    platform::EventList<> onPerformNow;

    bool TaskPerformed() const { return taskPerformed; }
    void MarkTaskPerformed();

    platform::Value CaptureState() override;
    // Always true: an unreadable text is ignored here.
    bool RestoreState(const platform::Value& state) override;

protected:
    void OnEnable() override;

private:
    void Apply() { onAlreadyPerformed.Invoke(); }

    bool taskPerformed = false;
};
