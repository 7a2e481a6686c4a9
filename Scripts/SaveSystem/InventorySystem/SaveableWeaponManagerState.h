// `SaveableWeaponManagerState`: saves the player's weapon-manager state (the active holster's
// identifier name, the held weapon's type and object name, combat mode, aim and the weapon action
// as an int) and on restore brings back only the active holster, drawing its weapon.
//
// The inventories, and with them the weapons, are reloaded after every record has been restored,
// so a restore waits: `restoreDelaySeconds` of game time (it does not run on while paused; 0 or
// less starts within the restore call), then at most 3 s of real time for the manager to use
// holsters and have some, then at most 3 s more for it to have an active holster. It then makes the
// holster whose identifier name matches the saved one (exactly) active and draws its weapon. Each
// restore call runs a routine of its own to the end. The manager is checked after every wait: once
// it has been destroyed the restore ends quietly.
//
// Warnings: no active holster after both waits; none right after making the saved holster active;
// the saved holster holding no weapon yet (the weapon is then not drawn later either). An empty
// saved name or one that matches no holster ends the restore without a word.
#pragma once

#include <string>

#include "Platform/Brakken/WeaponManager.h"
#include "Platform/Core/Component.h"
#include "Platform/Time/Routine.h"
#include "Scripts/SaveSystem/ISaveable.h"

class SaveableWeaponManagerState : public platform::Behaviour, public RPG::SaveSystem::ISaveable {
    PLATFORM_OBJECT(SaveableWeaponManagerState, platform::Behaviour)
public:
    struct Data {
        PLATFORM_RECORD(Data)
        std::string activeHolsterIdName;
        std::string weaponTypeName;
        std::string weaponObjectName;
        bool combatMode = false;
        bool aim = false;
        int weaponAction = 0;
    };

    static constexpr float kTimeoutSeconds = 3.0f;

    float restoreDelaySeconds = 0.35f;

    platform::Value CaptureState() override;
    // Takes the record's text, or a `Data` record itself.
    bool RestoreState(const platform::Value& state) override;

protected:
    void Awake() override;

private:
    // The manager on this object or its active children, when the reference is unset or destroyed.
    platform::brakken::WeaponManager* Manager();
    platform::Routine RestoreAfterDelay(Data d);
    void TryEquipHolsterByIdName(const std::string& holsterIdName);

    platform::Ref<platform::brakken::WeaponManager> weaponManager;
};
