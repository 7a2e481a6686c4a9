/*
 * Moves two difficulty levels between memory and the integer preferences. Waking claims the
 * singleton slot and only then reads both levels; afterwards each setter changes its field and
 * writes it through at once. Both loads share one static helper that turns a stored integer back
 * into a valid level. The story and the arena level have separate keys, so changing one leaves the
 * other alone.
 */
#include "Scripts/Shell/DifficultyManager.h"

#include "Platform/Preferences/Preferences.h"

using namespace platform;

void DifficultyManager::Awake() {
    // The early return matters: a later copy must neither take over `Instance` nor go on to the
    // preferences. Destroying the scene object also takes any other component on it.
    if (Instance && Instance != this) {
        world()->Destroy(sceneObject());
        return;
    }
    Instance = this;
    world()->KeepAlive(sceneObject());
    LoadDifficultyFromPrefs(true);
    LoadArenaDifficultyFromPrefs(true);
}

DifficultyManager::Difficulty DifficultyManager::Load(const char* key, Difficulty current) {
    int v = Preferences::GetInt(key, static_cast<int>(current));
    // A stored 7 comes back as 2 (Hard) and a stored -1 as 0 (Easy). Without the clamp the cast
    // would give a value that matches no enumerator.
    return static_cast<Difficulty>(Clamp(v, 0, 2));
}

void DifficultyManager::LoadDifficultyFromPrefs(bool) {
    CurrentDifficulty = Load(PREF_KEY, CurrentDifficulty);
}

void DifficultyManager::LoadArenaDifficultyFromPrefs(bool) {
    CurrentArenaDifficulty = Load(PREF_KEY_ARENA, CurrentArenaDifficulty);
}

void DifficultyManager::SetDifficulty(Difficulty difficulty) {
    // The field has to be set before the save, which writes the field and takes no argument.
    CurrentDifficulty = difficulty;
    SaveDifficultyToPrefs();
}

void DifficultyManager::SetArenaDifficulty(Difficulty difficulty) {
    CurrentArenaDifficulty = difficulty;
    SaveArenaDifficultyToPrefs();
}

void DifficultyManager::SaveDifficultyToPrefs() {
    Preferences::SetInt(PREF_KEY, static_cast<int>(CurrentDifficulty));
    (void)Preferences::Save();
}

void DifficultyManager::SaveArenaDifficultyToPrefs() {
    Preferences::SetInt(PREF_KEY_ARENA, static_cast<int>(CurrentArenaDifficulty));
    (void)Preferences::Save();
}

void DifficultyManager::ResetDifficultyPref() {
    // The arena key is not touched. A later `SaveDifficultyToPrefs` creates the story key again
    // from the value still in memory.
    Preferences::DeleteKey(PREF_KEY);
    (void)Preferences::Save();
}

void DifficultyManager::Reflect(TypeBuilder<DifficultyManager>& b) {
    // These pairs are written out by hand and have to stay in step with the enumerators and with
    // the 0 to 2 range in `Load`.
    SetEnumNames<Difficulty>({{"Easy", 0}, {"Medium", 1}, {"Hard", 2}});
    b.StaticField("Instance", &DifficultyManager::Instance)
        .Field("CurrentDifficulty", &DifficultyManager::CurrentDifficulty)
        .Field("CurrentArenaDifficulty", &DifficultyManager::CurrentArenaDifficulty)
        .Method("SetDifficulty", &DifficultyManager::SetDifficulty)
        .Method("SetArenaDifficulty", &DifficultyManager::SetArenaDifficulty)
        .Method("SaveDifficultyToPrefs", &DifficultyManager::SaveDifficultyToPrefs)
        .Method("SaveArenaDifficultyToPrefs", &DifficultyManager::SaveArenaDifficultyToPrefs)
        .Method("LoadDifficultyFromPrefs", &DifficultyManager::LoadDifficultyFromPrefs)
        .Method("LoadArenaDifficultyFromPrefs", &DifficultyManager::LoadArenaDifficultyFromPrefs)
        .Method("SetEasy", &DifficultyManager::SetEasy)
        .Method("SetMedium", &DifficultyManager::SetMedium)
        .Method("SetHard", &DifficultyManager::SetHard)
        .Method("ResetDifficultyPref", &DifficultyManager::ResetDifficultyPref);
}

PLATFORM_REGISTER_TYPE(DifficultyManager, "DifficultyManager")
