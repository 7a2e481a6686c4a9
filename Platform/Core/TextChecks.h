// Small checks on designer-set texts.
#pragma once

#include <cctype>
#include <string_view>

namespace platform {

// Empty or white space only (a blank setting counts as unset).
inline bool IsBlank(std::string_view s) {
    for (unsigned char c : s)
        if (!std::isspace(c)) return false;
    return true;
}

}  // namespace platform
