#include "Scripts/SaveSystem/SaveFileIO.h"

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"

using namespace platform;

namespace RPG::SaveSystem {

std::string SaveFileIO::PathOf(std::string_view fileName) {
    if (auto path = Files::PathOf(fileName)) return *path;
    return std::string(fileName);
}

bool SaveFileIO::WriteRecord(std::string_view fileName, const TypeInfo* type, const void* record, bool indented,
                             std::string_view tag) {
    JsonWriteResult json = Json::Write(type, record, indented);
    if (!json.ok()) {
        Log::Error("{0} Could not write {1}: {2}", tag, PathOf(fileName), JsonErrorText(json.error));
        return false;
    }
    FileError err = Files::WriteText(fileName, json.text);
    if (err != FileError::None) {
        Log::Error("{0} Could not write {1}: {2}", tag, PathOf(fileName), FileErrorText(err));
        return false;
    }
    return true;
}

ReadOutcome SaveFileIO::ReadRecord(std::string_view fileName, const TypeInfo* type, void* record, std::string* why) {
    if (!Files::Exists(fileName)) return ReadOutcome::Missing;
    std::optional<std::string> text = Files::ReadText(fileName);
    if (!text) {
        if (why) *why = "the file cannot be read";
        return ReadOutcome::Unreadable;
    }
    JsonError err = Json::Read(*text, type, record);
    if (err != JsonError::None) {
        if (why) *why = JsonErrorText(err);
        return ReadOutcome::Invalid;
    }
    return ReadOutcome::Ok;
}

}  // namespace RPG::SaveSystem
