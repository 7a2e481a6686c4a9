/*
 * Lets other code or an event trigger the player's selector. `UsePlayerCurrentSelection` gets the
 * creature from `ResolvePlayerAnimal` and then searches it for a selector at each call, so a
 * selector that was replaced in the meantime is still found. Only the creature is kept, in the
 * same field a designer can fill, so an assigned one wins over both searches.
 */
#include "Scripts/Presentation/PlayerSelectorUseCurrentSelection.h"

#include "Platform/Core/Log.h"
#include "Platform/Dialogue/Selector.h"

using namespace platform;
using platform::brakken::Tarrowkin;
using platform::dialogue::Selector;

Tarrowkin* PlayerSelectorUseCurrentSelection::ResolvePlayerAnimal() {
    if (Tarrowkin* kept = playerAnimal.get()) return kept;
    if (fallbackFindByPlayerTag) {
        if (SceneObject* player = world()->FindWithTag("Player")) {
            // Stored before it is tested: a tagged object without a creature leaves the field
            // empty, and the scene-wide search below still gets its turn.
            playerAnimal = player->GetComponentInChildren<Tarrowkin>(true);
            if (playerAnimal) return playerAnimal.get();
        }
    }
    if (fallbackFindAnyAnimal) playerAnimal = world()->FindFirstObjectByType<Tarrowkin>(true);
    return playerAnimal.get();
}

void PlayerSelectorUseCurrentSelection::UsePlayerCurrentSelection() {
    Tarrowkin* animal = ResolvePlayerAnimal();
    if (!animal) {
        Log::Warning("[PlayerSelectorUseCurrentSelection] Player Tarrowkin not found.");
        return;
    }
    if (Selector* selector = animal->sceneObject()->GetComponentInChildren<Selector>(true)) {
        selector->UseCurrentSelection();
        return;
    }
    Log::Warning("[PlayerSelectorUseCurrentSelection] Selector not found on '{0}'.", animal->name());
}

void PlayerSelectorUseCurrentSelection::Reflect(TypeBuilder<PlayerSelectorUseCurrentSelection>& b) {
    b.Field("playerAnimal", &PlayerSelectorUseCurrentSelection::playerAnimal)
        .Field("fallbackFindByPlayerTag", &PlayerSelectorUseCurrentSelection::fallbackFindByPlayerTag)
        .Field("fallbackFindAnyAnimal", &PlayerSelectorUseCurrentSelection::fallbackFindAnyAnimal)
        .Method("UsePlayerCurrentSelection", &PlayerSelectorUseCurrentSelection::UsePlayerCurrentSelection);
}

PLATFORM_REGISTER_TYPE(PlayerSelectorUseCurrentSelection, "PlayerSelectorUseCurrentSelection")
