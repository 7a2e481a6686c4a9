// `Condition` ("Dialogue.Condition"): what must hold before a dialogue trigger fires: a list of
// Lua condition texts, all of which must be true (an empty list is true). Each text is one Lua
// expression, evaluated in the package's sandbox (LuaSandbox.h).
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/Component.h"

namespace platform::dialogue {

struct Condition {
    PLATFORM_RECORD(Condition)
    std::vector<std::string> luaConditions;
};

}  // namespace platform::dialogue
