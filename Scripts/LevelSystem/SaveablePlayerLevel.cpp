/*
 * Carries the player's level and experience into and out of a save. CaptureState packs three
 * numbers into a State, and RestoreState turns the saved value back into text, parses it and hands
 * the numbers to the level system.
 */
#include "Scripts/LevelSystem/SaveablePlayerLevel.h"

#include "Platform/Core/World.h"
#include "Platform/Json/Json.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"

using namespace platform;
using RPG::SaveSystem::StateText;

void SaveablePlayerLevel::Awake() {
    if (!levelSystem) levelSystem = GetComponent<PlayerLevelSystem>();
}

Value SaveablePlayerLevel::CaptureState() {
    PlayerLevelSystem* ls = levelSystem.get();
    if (!ls) return {};
    return RPG::SaveSystem::SaveStateRecord(State{ls->Level(), ls->CurrentXP(), ls->XPToNextLevel()});
}

bool SaveablePlayerLevel::RestoreState(const Value& state) {
    PlayerLevelSystem* ls = levelSystem.get();
    // Having nothing to restore counts as success; false is kept for text that does not parse, and
    // then the level system is untouched.
    if (state.IsNone() || !ls) return true;
    const std::string text =
        state.kind() == Value::Kind::String ? state.AsString() : StateText(state).value_or({});
    if (text.empty()) return true;
    State s;
    if (!FromJson(text, s)) return false;

    // This also recomputes the stat bonuses for the restored level.
    ls->ForceSetLevel(s.level, false);
    // The level system shows these two only read-only; the restore alone writes them, by name.
    const TypeInfo* type = ls->GetType();
    // The field is registered as private, hence kAnyAccess. The names must match those in
    // PlayerLevelSystem::Reflect, since a name not found is skipped silently.
    if (const FieldInfo* f = type->FindField("currentXP", kAnyAccess | kInstance); f && f->set)
        f->set(ls, Value(s.xp));
    if (const FieldInfo* f = type->FindField("xpToNextLevel", kAnyAccess | kInstance); f && f->set)
        f->set(ls, Value(s.xpToNext));
    return true;
}

void SaveablePlayerLevel::State::Reflect(TypeBuilder<State>& b) {
    b.Serializable()
        .Field("level", &State::level)
        .Field("xp", &State::xp)
        .Field("xpToNext", &State::xpToNext);
}

void SaveablePlayerLevel::Reflect(TypeBuilder<SaveablePlayerLevel>& b) {
    b.PrivateField("levelSystem", &SaveablePlayerLevel::levelSystem);
}

PLATFORM_REGISTER_TYPE(SaveablePlayerLevel::State, "SaveablePlayerLevel.State")
PLATFORM_REGISTER_TYPE(SaveablePlayerLevel, "SaveablePlayerLevel")
