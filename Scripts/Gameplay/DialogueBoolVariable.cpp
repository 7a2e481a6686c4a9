/*
 * Reads and writes dialogue variables as strict booleans, with no state kept between calls.
 */
#include "Scripts/Gameplay/DialogueBoolVariable.h"

#include "Platform/Dialogue/DialogueSystem.h"

using platform::dialogue::DialogueManager;
using platform::dialogue::LuaValue;

bool DialogueBoolVariable::ReadsTrue(const std::string& variable) {
    return DialogueManager::GetVariable(variable).BoolOr(false);
}

bool DialogueBoolVariable::WriteIfDifferent(const std::string& variable, bool value) {
    const LuaValue current = DialogueManager::GetVariable(variable);
    // The kind is tested first because an unset variable is not yet false: writing false to nil
    // does write and returns true.
    if (current.kind() == LuaValue::Kind::Boolean && current.BoolOr(!value) == value) return false;
    DialogueManager::SetVariable(variable, LuaValue(value));
    return true;
}
