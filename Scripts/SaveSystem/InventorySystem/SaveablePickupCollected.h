// `SaveablePickupCollected`: an item in the world that the player picks up once per game. When its
// pickable item is picked it records its `SaveID` in the save manager's collected set and has the
// inventories saved; when the save manager counts it as collected it deactivates its object (or
// destroys it, with `disableInsteadOfDestroy` off). It is refreshed when enabled, when it starts and
// at every restore. The collected id reaches the save file only at the next save. Without a save
// manager it records nothing and never hides.
#pragma once

#include "Platform/Brakken/Pickable.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Scripts/SaveSystem/SaveID.h"

class SaveablePickupCollected : public platform::Behaviour {
    PLATFORM_OBJECT(SaveablePickupCollected, platform::Behaviour)
public:
    platform::Ref<RPG::SaveSystem::SaveID> saveID;
    platform::Ref<platform::brakken::Pickable> pickable;
    bool disableInsteadOfDestroy = true;

    void RefreshFromSave();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnPicked(platform::Ref<platform::SceneObject> picker);
    void ApplyCollectedState();

    platform::Ref<platform::brakken::Pickable> listenedTo_;
    int listenerToken_ = 0;
};
