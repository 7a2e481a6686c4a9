// Makes the player's interaction selector use what it currently targets, as if the player pressed
// its use button. The player's creature is `playerAnimal`, else (with `fallbackFindByPlayerTag`)
// the creature on the object tagged "Player" or among its children, else (with
// `fallbackFindAnyAnimal`) the scene's first creature; what is found is kept for later calls. The
// selector is the one on the creature's object or among its children (inactive ones included).
// A missing creature or selector is a warning.
#pragma once

#include "Platform/Brakken/Tarrowkin.h"
#include "Platform/Core/World.h"

class PlayerSelectorUseCurrentSelection : public platform::Behaviour {
    PLATFORM_OBJECT(PlayerSelectorUseCurrentSelection, platform::Behaviour)
public:
    platform::Ref<platform::brakken::Tarrowkin> playerAnimal;
    bool fallbackFindByPlayerTag = true;
    bool fallbackFindAnyAnimal = true;

    void UsePlayerCurrentSelection();

private:
    platform::brakken::Tarrowkin* ResolvePlayerAnimal();
};
