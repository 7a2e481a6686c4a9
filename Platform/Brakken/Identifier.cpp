/*
 * Registers the identifier as a serializable record, with its name and number as reflected fields.
 */
#include "Platform/Brakken/Identifier.h"

namespace platform::brakken {

void Identifier::Reflect(TypeBuilder<Identifier>& b) {
    b.Serializable().Field("name", &Identifier::name).Field("id", &Identifier::id);
}

PLATFORM_REGISTER_TYPE(Identifier, "Brakken.Identifier")

}  // namespace platform::brakken
