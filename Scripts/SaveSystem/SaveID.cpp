/*
 * Decides at wake-up, through `IsBlank`, whether the designed id stands or a random GUID takes its
 * place.
 */
#include "Scripts/SaveSystem/SaveID.h"

#include "Platform/Random/Random.h"

using namespace platform;

namespace RPG::SaveSystem {

bool SaveID::IsBlank(std::string_view text) {
    // Only these six ASCII characters count as white space. An empty string skips the loop and is
    // blank.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    return true;
}

void SaveID::Awake() {
    if (IsBlank(id)) GenerateNewID();
}

void SaveID::GenerateNewID() {
    id = Random::NewGuid();
}

void SaveID::Reflect(TypeBuilder<SaveID>& b) {
    b.Single()
        .PrivateField("id", &SaveID::id)
        .Property("Id", &SaveID::Id)
        .Method("GenerateNewID", &SaveID::GenerateNewID);
}

}  // namespace RPG::SaveSystem

PLATFORM_REGISTER_TYPE(RPG::SaveSystem::SaveID, "RPG.SaveSystem.SaveID")
