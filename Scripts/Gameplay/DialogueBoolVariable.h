// How the weapon-state components write a Lua boolean of the dialogue package: the variable's
// current reading decides, and a value is written only when the variable does not read so already.
#pragma once

#include <string>

class DialogueBoolVariable {
public:
    // The variable holds the boolean true (nil, false and values of other kinds do not count).
    static bool ReadsTrue(const std::string& variable);
    // Sets the variable to `value` unless it already holds that boolean; true when it wrote.
    static bool WriteIfDifferent(const std::string& variable, bool value);
};
