/*
 * Describes an enemy entry's template and weight to reflection as a serializable record.
 */
#include "Scripts/EnemySystem/ZoneEnemy.h"

using namespace platform;

void ZoneEnemy::Reflect(TypeBuilder<ZoneEnemy>& b) {
    b.Serializable().Field("prefab", &ZoneEnemy::prefab).Field("weight", &ZoneEnemy::weight);
}

PLATFORM_REGISTER_TYPE(ZoneEnemy, "ZoneEnemy")
