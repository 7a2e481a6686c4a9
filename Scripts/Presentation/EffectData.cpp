/*
 * Registers the effect record field by field and marks it serializable. The spawner's bookkeeping,
 * `pool` and `poolIndex`, is registered along with the settings, so it is visible through
 * reflection too.
 */
#include "Scripts/Presentation/EffectData.h"

using namespace platform;

void EffectData::Reflect(TypeBuilder<EffectData>& b) {
    b.Serializable()
        .Field("name", &EffectData::name)
        .Field("parentBone", &EffectData::parentBone)
        .Field("prefab", &EffectData::prefab)
        .Field("localOffset", &EffectData::localOffset)
        .Field("autoDisable", &EffectData::autoDisable)
        .Field("lifeTime", &EffectData::lifeTime)
        .Field("poolSize", &EffectData::poolSize)
        .Field("pool", &EffectData::pool)
        .Field("poolIndex", &EffectData::poolIndex);
}

PLATFORM_REGISTER_TYPE(EffectData, "EffectData")
