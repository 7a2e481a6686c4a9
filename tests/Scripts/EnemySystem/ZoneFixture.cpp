/*
 * Registers the spawn probe under "Tests.ZoneSpawnProbe", with no reflected fields.
 */
#include "ZoneFixture.h"

using namespace platform;

void ZoneSpawnProbe::Reflect(TypeBuilder<ZoneSpawnProbe>&) {}

PLATFORM_REGISTER_TYPE(ZoneSpawnProbe, "Tests.ZoneSpawnProbe")
