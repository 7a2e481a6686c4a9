// `SaveablePlayerLevel`: saves the player's level, the experience towards the next level and the
// experience the next level needs, as the compact record {"level","xp","xpToNext"}.
//
// A restore sets the level through `ForceSetLevel(level, false)` (clamped to 1..maxLevel, stats not
// refilled), then writes both experience values exactly as stored into the level system's private
// fields by name: no level-up runs, nothing is raised or logged, and experience at or above the
// threshold waits for the next `AddXP`. Without a level system it saves "" and restores nothing.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Scripts/SaveSystem/ISaveable.h"

class PlayerLevelSystem;

class SaveablePlayerLevel : public platform::Behaviour, public RPG::SaveSystem::ISaveable {
    PLATFORM_OBJECT(SaveablePlayerLevel, platform::Behaviour)
public:
    struct State {
        PLATFORM_RECORD(State)
        int level = 0;
        int xp = 0;
        int xpToNext = 0;
    };

    platform::Value CaptureState() override;
    bool RestoreState(const platform::Value& state) override;

protected:
    // Fills `levelSystem` from the same object when it is unset.
    void Awake() override;

private:
    platform::Ref<PlayerLevelSystem> levelSystem;
};
