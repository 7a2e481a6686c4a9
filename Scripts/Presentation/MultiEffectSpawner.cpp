/*
 * Serves effect spawns from pools filled in Awake. SpawnEffect takes a copy from GetPooledObject,
 * re-attaches and restarts it, and may leave a DisableAfterDelay routine to switch it off. The
 * pool and its running index live in each EffectData, so entries rotate independently.
 */
#include "Scripts/Presentation/MultiEffectSpawner.h"

#include "Platform/Core/Log.h"
#include "Platform/Particles/ParticleSystem.h"

using namespace platform;

void MultiEffectSpawner::Awake() {
    for (size_t i = 0; i < effects.size(); ++i) CreatePool(static_cast<int>(i));
}

void MultiEffectSpawner::CreatePool(int index) {
    EffectData& data = effects[static_cast<size_t>(index)];
    data.pool.clear();
    data.poolIndex = 0;
    // The pool has been emptied already, so an entry rejected here has no copies and
    // GetPooledObject returns null for it.
    if (!data.prefab || !data.parentBone) {
        Log::Warning("MultiEffectSpawner: Effect {0} missing prefab or parentBone!", data.name);
        return;
    }
    int size = data.poolSize;
    if (size > kMaxPoolSize) {
        Log::Warning("MultiEffectSpawner: Effect {0} poolSize {1} is above {2}; {2} copies are made.",
                     data.name, size, kMaxPoolSize);
        size = kMaxPoolSize;
    }
    for (int i = 0; i < size; ++i) {
        SceneObject* copy = world()->Instantiate(*data.prefab, data.parentBone.get());
        if (copy) copy->SetActive(false);
        // Stored even when null, so the pool keeps its full size.
        data.pool.emplace_back(copy);
    }
}

SceneObject* MultiEffectSpawner::GetPooledObject(EffectData& data) {
    if (data.pool.empty()) return nullptr;
    int count = static_cast<int>(data.pool.size());
    // Brings an out-of-range index back before it is used; from 0, a pool of 3 hands out slots 0,
    // 1, 2, 0.
    if (data.poolIndex < 0 || data.poolIndex >= count) data.poolIndex = 0;
    SceneObject* copy = data.pool[static_cast<size_t>(data.poolIndex)].get();
    data.poolIndex = (data.poolIndex + 1) % count;
    return copy;
}

void MultiEffectSpawner::SpawnEffect(int index) {
    if (index < 0 || index >= static_cast<int>(effects.size())) {
        Log::Warning("MultiEffectSpawner: Invalid effect index!");
        return;
    }
    EffectData& data = effects[static_cast<size_t>(index)];
    if (!data.prefab || !data.parentBone) return;
    SceneObject* copy = GetPooledObject(data);
    if (!copy) return;
    copy->SetActive(true);
    Transform* t = copy->transform();
    // Comes before the local pose is set, since that pose is relative to the bone.
    t->SetParent(data.parentBone.get(), false);
    t->SetLocalPosition(data.localOffset);
    t->SetLocalRotation(Quaternion(1, 0, 0, 0));
    if (ParticleSystem* ps = copy->GetComponent<ParticleSystem>()) {
        // Clearing first removes particles left over from the copy's previous use.
        ps->Clear(true);
        ps->Play(true);
    }
    if (data.autoDisable) StartRoutine(DisableAfterDelay(Ref<SceneObject>(copy), data.lifeTime));
}

Routine MultiEffectSpawner::DisableAfterDelay(Ref<SceneObject> copy, float lifeTime) {
    co_await WaitSeconds(lifeTime);
    // Checked again because the copy can be destroyed during the wait.
    if (SceneObject* o = copy.get()) o->SetActive(false);
}

void MultiEffectSpawner::Reflect(TypeBuilder<MultiEffectSpawner>& b) {
    b.Field("effects", &MultiEffectSpawner::effects).Method("SpawnEffect", &MultiEffectSpawner::SpawnEffect);
}

PLATFORM_REGISTER_TYPE(MultiEffectSpawner, "MultiEffectSpawner")
