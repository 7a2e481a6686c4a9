// `Identifier` ("Brakken.Identifier"): a named id asset (a holster's id such as "Back" or "Hip",
// a weapon's type such as "Sword"). Held through shared pointers; none means "no identifier".
#pragma once

#include <string>

#include "Platform/Core/Component.h"

namespace platform::brakken {

struct Identifier {
    PLATFORM_RECORD(Identifier)

    std::string name;
    int id = 0;
};

}  // namespace platform::brakken
