// Holds the story and the arena difficulty for the whole run and keeps them in the preferences
// "GAME_DIFFICULTY" and "GAME_ARENA_DIFFICULTY". A persistent singleton: the first instance to
// wake stays alive across scene loads and loads both values; a later copy destroys its own object.
#pragma once

#include "Platform/Core/World.h"

class DifficultyManager : public platform::Behaviour {
    PLATFORM_OBJECT(DifficultyManager, platform::Behaviour)
public:
    enum class Difficulty : int { Easy = 0, Medium = 1, Hard = 2 };

    static inline platform::Ref<DifficultyManager> Instance;

    Difficulty CurrentDifficulty = Difficulty::Medium;
    Difficulty CurrentArenaDifficulty = Difficulty::Medium;

    // Store the value as given (no clamping) and write it at once, then save the preferences.
    void SetDifficulty(Difficulty difficulty);
    void SetArenaDifficulty(Difficulty difficulty);
    void SaveDifficultyToPrefs();
    void SaveArenaDifficultyToPrefs();
    // Reload one value, clamped to Easy..Hard, the field's value being the default. `apply` is unused.
    void LoadDifficultyFromPrefs(bool apply);
    void LoadArenaDifficultyFromPrefs(bool apply);
    void SetEasy() { SetDifficulty(Difficulty::Easy); }
    void SetMedium() { SetDifficulty(Difficulty::Medium); }
    void SetHard() { SetDifficulty(Difficulty::Hard); }
    // Deletes the story key and saves; the value in memory stays.
    void ResetDifficultyPref();

protected:
    void Awake() override;

private:
    static constexpr const char* PREF_KEY = "GAME_DIFFICULTY";
    static constexpr const char* PREF_KEY_ARENA = "GAME_ARENA_DIFFICULTY";
    static Difficulty Load(const char* key, Difficulty current);
};
