// `SaveableActiveState`: saves whether its own object is active (its own flag, not its parents')
// as {"activeSelf": ...}, when `saveActiveState` is set; otherwise it saves nothing ("") and a load
// leaves the object as the scene has it. A restore applies any record it is given, whatever
// `saveActiveState` says, so a disable mark written by the save manager deactivates the object at
// the next load; the mark lasts until the next ordinary save captures this component afresh.
//
// `MarkDisabledForNextLoad` (designer-wired) asks the save manager to save and then mark this
// component's record as inactive; it does not deactivate the object itself. Without a `SaveID` on
// the object, or without a save manager, it warns and nothing is saved.
#pragma once

#include "Platform/Core/Component.h"
#include "Scripts/SaveSystem/ISaveable.h"

class SaveableActiveState : public platform::Behaviour, public RPG::SaveSystem::ISaveable {
    PLATFORM_OBJECT(SaveableActiveState, platform::Behaviour)
public:
    struct State {
        PLATFORM_RECORD(State)
        bool activeSelf = false;
    };

    bool saveActiveState = false;

    // None unless `saveActiveState`; then a `State`.
    platform::Value CaptureState() override;
    // Takes the record's text, or a `State` record itself.
    bool RestoreState(const platform::Value& state) override;
    void MarkDisabledForNextLoad();
};
