/*
 * Climbs the rider's parent chain to the nearest eye-blink component.
 */
#include "Scripts/Gameplay/RidingTest.h"

#include "Platform/Core/SceneObject.h"

using namespace platform;

brakken::EyeBlink* RidingTest::FindMount(const Transform* rider) {
    if (!rider) return nullptr;
    for (const Transform* t = rider; t; t = t->parent()) {
        const SceneObject* o = t->sceneObject();
        // An inactive ancestor is passed over, but the climb continues above it.
        if (t != rider && !o->activeSelf()) continue;
        if (auto* blink = o->GetComponent<brakken::EyeBlink>()) return blink;
    }
    return nullptr;
}
