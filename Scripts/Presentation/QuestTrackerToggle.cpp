/*
 * Switches one display object on or off; both public commands go through `SetTrackerActive`, which
 * looks the display up first and does nothing more when there is none.
 */
#include "Scripts/Presentation/QuestTrackerToggle.h"

#include "Platform/Core/Log.h"

using namespace platform;
using platform::dialogue::Veltrane;

void QuestTrackerToggle::CacheTrackerIfNeeded() {
    if (questTracker) return;
    // Inactive objects must be included, or a display that is already hidden could not be found in
    // order to show it.
    questTracker = world()->FindFirstObjectByType<Veltrane>(true);
    if (!questTracker) Log::Warning("[QuestTrackerToggle] Veltrane not found in scene.");
}

void QuestTrackerToggle::SetTrackerActive(bool active) {
    CacheTrackerIfNeeded();
    if (Veltrane* tracker = questTracker.get()) tracker->sceneObject()->SetActive(active);
}

void QuestTrackerToggle::Reflect(TypeBuilder<QuestTrackerToggle>& b) {
    b.Field("questTracker", &QuestTrackerToggle::questTracker)
        .Method("EnableQuestTracker", &QuestTrackerToggle::EnableQuestTracker)
        .Method("DisableQuestTracker", &QuestTrackerToggle::DisableQuestTracker);
}

PLATFORM_REGISTER_TYPE(QuestTrackerToggle, "QuestTrackerToggle")
