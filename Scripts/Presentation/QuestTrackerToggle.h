// Shows and hides the dialogue package's quest-tracker display by its object's active flag. The
// display is `questTracker`, else the first one in the scene (inactive ones included), found at the
// first call and kept; a failed search warns and is tried again at the next call.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Dialogue/Veltrane.h"

class QuestTrackerToggle : public platform::Behaviour {
    PLATFORM_OBJECT(QuestTrackerToggle, platform::Behaviour)
public:
    platform::Ref<platform::dialogue::Veltrane> questTracker;

    void EnableQuestTracker() { SetTrackerActive(true); }
    void DisableQuestTracker() { SetTrackerActive(false); }

private:
    void CacheTrackerIfNeeded();
    void SetTrackerActive(bool active);
};
