// Plays short effects on a character's bones without creating objects during play. When the
// spawner wakes it makes, for each entry of `effects`, `poolSize` inactive copies of the entry's
// template as children of its bone. `SpawnEffect(index)` hands out the next copy round robin
// (whether or not it is still on), puts it back on the bone at `localOffset` with the identity
// local rotation, activates it, restarts the particle system on the copy's own object (children
// included) and, with `autoDisable`, switches it off `lifeTime` seconds of game time later. A copy
// handed out again before its earlier timer ran out is switched off by that earlier timer.
//
// Timers run on the spawner: deactivating or destroying it leaves those copies on. An effect
// without a template or bone when the spawner woke, or with a `poolSize` below 1, has no pool, and
// spawning it does nothing; so does handing out a copy that has been destroyed (the round robin
// still moves on). A `poolSize` above `kMaxPoolSize` is cut to it with a warning.
#pragma once

#include <vector>

#include "Platform/Core/World.h"
#include "Scripts/Presentation/EffectData.h"

class MultiEffectSpawner : public platform::Behaviour {
    PLATFORM_OBJECT(MultiEffectSpawner, platform::Behaviour)
public:
    static constexpr int kMaxPoolSize = 256;

    std::vector<EffectData> effects;

    void SpawnEffect(int index);

protected:
    void Awake() override;

private:
    void CreatePool(int index);
    platform::SceneObject* GetPooledObject(EffectData& data);
    platform::Routine DisableAfterDelay(platform::Ref<platform::SceneObject> copy, float lifeTime);
};
