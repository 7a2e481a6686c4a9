// `DialogueSystemDefaultsStore`: the dialogue defaults snapshot, a file holding the dialogue
// package's state from before any save was applied, so that a new game can put dialogues and quests
// back to their start. Static; every operation takes the snapshot's file name (in the persistent
// data folder). The game never deletes the snapshot, and an existing one is never rewritten by
// `EnsureDefaultsCreated`, even when damaged.
#pragma once

#include <string>

class DialogueSystemDefaultsStore {
public:
    static std::string GetPath(const std::string& fileName);
    static bool Exists(const std::string& fileName);
    // Writes the snapshot only when the file does not exist yet.
    static void EnsureDefaultsCreated(const std::string& fileName, bool prettyPrint);
    // Writes the snapshot unconditionally.
    static void OverwriteDefaults(const std::string& fileName, bool prettyPrint);
    // Puts the snapshot's state into the package; true when it did.
    static bool ApplyDefaults(const std::string& fileName);

private:
    static bool WriteSnapshot(const std::string& fileName, bool prettyPrint);
};
