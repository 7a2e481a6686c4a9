/*
 * Drives a Lua sandbox with arbitrary bytes, either as a condition to evaluate or as save data to
 * carry through it. Each call builds its own sandbox, so variables and quests set for one input do
 * not reach the next. A broken rule aborts the process.
 */
#include "fuzz/Checks/DialogueChecks.h"

#include <cstdlib>
#include <string_view>

#include "Platform/Dialogue/DialogueSaveData.h"
#include "Platform/Dialogue/LuaSandbox.h"

namespace platform::dialogue {

namespace {
std::string_view Bytes(const uint8_t* data, size_t size) {
    return size ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
}
}  // namespace

int FuzzLuaCondition(const uint8_t* data, size_t size) {
    // A small state: every run must stay within it.
    LuaSandbox lua(8u * 1024u * 1024u);
    lua.SetVariable("WorldReady", LuaValue(true));
    lua.SetQuestState("Quest", QuestState::Active);
    // The result is dropped: any outcome is fine as long as the state below survives.
    lua.Evaluate(Bytes(data, size));
    // The state must be untouched and still usable.
    if (!(lua.GetVariable("WorldReady") == LuaValue(true)) ||
        lua.GetQuestState("Quest") != QuestState::Active)
        std::abort();
    // Reads the variable from Lua as well, since the checks above go only through the C++ getters.
    if (!lua.Evaluate("Variable[\"WorldReady\"] == true")) std::abort();
    return 0;
}

int FuzzDialogueSaveData(const uint8_t* data, size_t size) {
    std::string error;
    auto decoded = DialogueSaveData::Decode(Bytes(data, size), error);
    if (!decoded) return 0;
    LuaSandbox lua(8u * 1024u * 1024u);
    for (const auto& [name, value] : decoded->variables) lua.SetVariable(name, value);
    for (const auto& [name, state] : decoded->quests) lua.SetQuestState(name, state);
    DialogueSaveData back;
    // Taken from the sandbox rather than from decoded, so storing and listing the values is part
    // of the round trip.
    back.variables = lua.Variables();
    back.quests = lua.Quests();
    std::string again = back.Encode();
    auto twice = DialogueSaveData::Decode(again, error);
    if (!twice || twice->Encode() != again) std::abort();
    return 0;
}

}  // namespace platform::dialogue
