/*
 * Each notice replaces the stored attacker and raises the count, even when the same attacker
 * repeats; reflection shows only the count.
 */
#include "Platform/Foemind/Combat.h"

namespace platform::foemind {

void Combat::NotifyIncomingAttack(Transform* attacker) {
    attacker_ = attacker;
    ++notices_;
}

void Combat::Reflect(TypeBuilder<Combat>& b) {
    b.Property("IncomingAttackCount", &Combat::IncomingAttackCount);
}

PLATFORM_REGISTER_TYPE(Combat, "Foemind.Combat")

}  // namespace platform::foemind
