/*
 * Registers the condition record with the type system, with its list of texts as a field.
 */
#include "Platform/Dialogue/Condition.h"

namespace platform::dialogue {

void Condition::Reflect(TypeBuilder<Condition>& b) {
    b.Flags(kTypeSerializable).Field("luaConditions", &Condition::luaConditions);
}

PLATFORM_REGISTER_TYPE(Condition, "Dialogue.Condition")

}  // namespace platform::dialogue
