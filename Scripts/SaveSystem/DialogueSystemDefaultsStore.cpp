/*
 * Moves dialogue state between the package and a snapshot file. Writing takes the state from
 * `DialogueSystemSaveBridge::Capture` and passes it to `SaveFileIO`; applying reads the file into
 * the same record and gives it to `Restore`. Nothing is cached here, so each call works on the
 * file and the package as they are at that moment.
 */
#include "Scripts/SaveSystem/DialogueSystemDefaultsStore.h"

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"
#include "Scripts/SaveSystem/DialogueSystemSaveBridge.h"
#include "Scripts/SaveSystem/SaveFileIO.h"

using namespace platform;
using RPG::SaveSystem::ReadOutcome;
using RPG::SaveSystem::SaveFileIO;

std::string DialogueSystemDefaultsStore::GetPath(const std::string& fileName) {
    return SaveFileIO::PathOf(fileName);
}

bool DialogueSystemDefaultsStore::Exists(const std::string& fileName) {
    return Files::Exists(fileName);
}

bool DialogueSystemDefaultsStore::WriteSnapshot(const std::string& fileName, bool prettyPrint) {
    // The state is captured at the time of the call, so the file holds true defaults only if this
    // runs before a save is applied.
    return SaveFileIO::Write(fileName, DialogueSystemSaveBridge::Capture(), prettyPrint, "[DS Defaults]");
}

void DialogueSystemDefaultsStore::EnsureDefaultsCreated(const std::string& fileName, bool prettyPrint) {
    if (Files::Exists(fileName)) return;
    // The information line appears only after a successful write.
    if (WriteSnapshot(fileName, prettyPrint))
        Log::Info("[DS Defaults] Created defaults snapshot: {0}", GetPath(fileName));
}

void DialogueSystemDefaultsStore::OverwriteDefaults(const std::string& fileName, bool prettyPrint) {
    if (WriteSnapshot(fileName, prettyPrint))
        Log::Info("[DS Defaults] Overwrote defaults snapshot: {0}", GetPath(fileName));
}

bool DialogueSystemDefaultsStore::ApplyDefaults(const std::string& fileName) {
    DialogueSystemSaveBridge::DSData data;
    std::string why;
    // Each outcome other than `Ok` returns before `Restore`, so a failed read leaves the package
    // untouched.
    switch (SaveFileIO::Read(fileName, data, &why)) {
        case ReadOutcome::Missing:
            Log::Warning("[DS Defaults] Defaults file not found: {0}", GetPath(fileName));
            return false;
        case ReadOutcome::Unreadable:
        case ReadOutcome::Invalid:
            // Both kinds of failure share this fixed line; the next one tells them apart through
            // the path and the reason in `why`.
            Log::Warning("[DS Defaults] Defaults file parsed but DS data was null.");
            Log::Warning("[DS Defaults] {0}: {1}", GetPath(fileName), why);
            return false;
        case ReadOutcome::Ok:
            break;
    }
    if (!DialogueSystemSaveBridge::Restore(&data)) {
        Log::Warning(
            "[DS Defaults] The dialogue package refused the snapshot of {0}; its state is unchanged.",
            GetPath(fileName));
        return false;
    }
    Log::Info("[DS Defaults] Applied defaults snapshot to Dialogue System.");
    return true;
}
