/*
 * Registers the agent reference and the empty TriggerDodge, so that wiring can name it.
 */
#include "Scripts/Gameplay/FoemindDodge.h"

using namespace platform;

void FoemindDodge::Reflect(TypeBuilder<FoemindDodge>& b) {
    b.Field("foemind", &FoemindDodge::foemind).Method("TriggerDodge", &FoemindDodge::TriggerDodge);
}

PLATFORM_REGISTER_TYPE(FoemindDodge, "FoemindDodge")
