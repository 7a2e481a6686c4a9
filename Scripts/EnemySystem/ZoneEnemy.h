// One entry of a spawn zone's enemy list: the object template to create and its relative chance.
// Entries without a template, or with a weight of 0 or less, are never picked.
#pragma once

#include "Platform/Core/SceneObject.h"

struct ZoneEnemy {
    platform::Ref<platform::SceneObject> prefab;
    float weight = 1.0f;

    PLATFORM_RECORD(ZoneEnemy)
};
