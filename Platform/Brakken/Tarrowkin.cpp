#include "Platform/Brakken/Tarrowkin.h"

namespace platform::brakken {

void Tarrowkin::Reflect(TypeBuilder<Tarrowkin>&) {}

PLATFORM_REGISTER_TYPE(Tarrowkin, "Brakken.Tarrowkin")

}  // namespace platform::brakken
