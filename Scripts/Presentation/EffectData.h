// One effect of a `MultiEffectSpawner`: the template to copy, the bone its copies hang on, where a
// spawned copy sits on the bone, and how long it stays on. `pool` and `poolIndex` are the
// spawner's bookkeeping (the copies made when it woke, and the next one to hand out).
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/SceneObject.h"

struct EffectData {
    std::string name;
    platform::Ref<platform::Transform> parentBone;
    platform::Ref<platform::SceneObject> prefab;
    platform::Vector3 localOffset{0, 0, 0};
    bool autoDisable = true;
    // Seconds of game time.
    float lifeTime = 2.0f;
    int poolSize = 5;
    std::vector<platform::Ref<platform::SceneObject>> pool;
    int poolIndex = 0;

    PLATFORM_RECORD(EffectData)
};
