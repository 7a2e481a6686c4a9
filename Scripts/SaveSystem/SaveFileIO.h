// `SaveFileIO`: how the save manager and the dialogue defaults store put records into files of the
// persistent data folder and read them back. Writes are atomic (temporary file, flush, rename): a
// failed write leaves the old file whole and logs an error naming the file and the reason, and the
// caller then logs no success line. Reads tell apart a missing file, one that cannot be read, and
// text that is empty, not JSON or not of the record's shape (the reason is kept for the log).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Json/Json.h"
#include "Scripts/SaveSystem/RpgGameSaveData.h"

namespace RPG::SaveSystem {

enum class ReadOutcome { Ok, Missing, Unreadable, Invalid };

// A save file read for a restore: every field but `objects` in `data`, and the object records as
// views of the parsed text held by `document` (the restore copies only the state texts it hands
// out). A text whose records the views do not take as they are (a record that is null or of a
// wrong type, a null list) is read the general way instead: then `data.objects` holds the records
// and `objects` views them. Either way the outcome is that of `ParseSave` on the same text. Kept
// where it is made: the views point into it.
struct LoadedSave {
    struct Object {
        std::string_view id;
        std::string_view componentType;
        std::string_view jsonState;
    };
    RpgGameSaveData data;
    std::vector<Object> objects;
    platform::JsonDocument document;

    LoadedSave() = default;
    LoadedSave(const LoadedSave&) = delete;
    LoadedSave& operator=(const LoadedSave&) = delete;
};

class SaveFileIO {
public:
    // The data folder joined with `fileName`; the bare name when the name is refused.
    static std::string PathOf(std::string_view fileName);

    // False (after logging "<tag> Could not write <path>: <reason>") when the record could not be
    // turned into text or the file could not be replaced.
    static bool WriteRecord(std::string_view fileName, const platform::TypeInfo* type, const void* record,
                            bool indented, std::string_view tag);
    template <class T>
    static bool Write(std::string_view fileName, const T& record, bool indented, std::string_view tag) {
        return WriteRecord(fileName, platform::TypeOf<T>(), &record, indented, tag);
    }

    // Reads the whole file into `record` (left unchanged unless Ok); `why` gets the reason of a
    // failure.
    static ReadOutcome ReadRecord(std::string_view fileName, const platform::TypeInfo* type, void* record,
                                  std::string* why = nullptr);
    template <class T>
    static ReadOutcome Read(std::string_view fileName, T& record, std::string* why = nullptr) {
        return ReadRecord(fileName, platform::TypeOf<T>(), &record, why);
    }

    // The save file: the record reader's rules (Json.h), as for every record.
    static ReadOutcome ReadSave(std::string_view fileName, RpgGameSaveData& record,
                                std::string* why = nullptr);
    static platform::Status ParseSave(std::string_view text, RpgGameSaveData& record);
    // The save file for a restore (above); `save` is left empty unless Ok.
    static ReadOutcome LoadSave(std::string_view fileName, LoadedSave& save, std::string* why = nullptr);
    static platform::Status ParseLoadedSave(std::string text, LoadedSave& save);
    // The save file's text, byte for byte what `Json::Write` gives for the record, written without
    // the general writer's per-field values (which copy every string once more).
    static platform::Result<std::string> SaveText(const RpgGameSaveData& record, bool indented);
    // `SaveText` written atomically; false after logging the error, as `WriteRecord`.
    static bool WriteSave(std::string_view fileName, const RpgGameSaveData& record, bool indented,
                          std::string_view tag);

private:
    static bool WriteTextOrLog(std::string_view fileName, const platform::Result<std::string>& json,
                               std::string_view tag);
};

}  // namespace RPG::SaveSystem
