#include "Platform/Brakken/AttackTrigger.h"

namespace platform::brakken {

void AttackTrigger::Reflect(TypeBuilder<AttackTrigger>& b) {
    b.Field("EnemyStatExit", &AttackTrigger::EnemyStatExit);
}

PLATFORM_REGISTER_TYPE(AttackTrigger, "Brakken.AttackTrigger")

}  // namespace platform::brakken
