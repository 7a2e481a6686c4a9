// `DialogueSaveData`: the dialogue package's whole state as one save string and back.
//
// The string is a `RecordText` document ("DialogueSave 1"): one "v" record per variable (name,
// kind "b"/"i"/"f"/"s", value) and one "q" record per quest (name, state), sorted by name, and the
// checksummed "end" line. Floats are written as their shortest round-trip text, integers in
// decimal, strings escaped byte for byte, so decoding an encoded state gives exactly that state.
// `Decode` checks everything before it returns: a damaged string gives nothing and an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Dialogue/LuaValue.h"
#include "Platform/Dialogue/QuestState.h"

namespace platform::dialogue {

struct DialogueSaveData {
    static constexpr const char* kMagic = "DialogueSave";
    static constexpr int kVersion = 1;

    std::vector<std::pair<std::string, LuaValue>> variables;
    std::vector<std::pair<std::string, QuestState>> quests;

    std::string Encode() const;
    // Nullopt with `error` set when the text is not a whole, undamaged save string. Duplicate
    // names are refused too.
    static std::optional<DialogueSaveData> Decode(std::string_view text, std::string& error);
};

}  // namespace platform::dialogue
