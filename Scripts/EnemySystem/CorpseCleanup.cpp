/*
 * Schedules the destruction of the owning object after a delay.
 */
#include "Scripts/EnemySystem/CorpseCleanup.h"

using namespace platform;

void CorpseCleanup::DestroyAfterTime(float seconds) {
    // The negated test sends NaN to the default too; a default not above zero gives a delay of 0.
    if (!(seconds > 0.0f)) seconds = destroyAfterSeconds;
    world()->Destroy(sceneObject(), seconds > 0.0f ? seconds : 0.0f);
}

void CorpseCleanup::Reflect(TypeBuilder<CorpseCleanup>& b) {
    b.Field("destroyAfterSeconds", &CorpseCleanup::destroyAfterSeconds)
        .Method("DestroyAfterTime", &CorpseCleanup::DestroyAfterTime);
}

PLATFORM_REGISTER_TYPE(CorpseCleanup, "CorpseCleanup")
