// `Files`: whole-text files in the app's persistent data folder.
//
// The data folder is, in this order: the folder given with `SetDataFolder` (the runner passes
// `--data-dir` through it), `$GAME_DATA_DIR`, `$XDG_DATA_HOME/<product>` (an absolute
// `$XDG_DATA_HOME` only), `$HOME/.local/share/<product>`. Empty variables count as unset. The folder
// (and any sub-folder a name needs) is created by the first write.
//
// Names are relative to the data folder ("save.json", "inventories/player.json"). A name that could
// leave the folder or does not name a file is refused: empty, absolute, holding a ".." component or
// a NUL byte, or whose last component is empty or ".". A refused name does not exist, reads as nothing, is
// not deleted and fails a read or write with `FileError::InvalidName`. Pass names here, never full paths.
//
// Reads and writes that fail give a `DataError` naming the file, with the `FileError` as its code
// (`FileErrorOf`) and `FileErrorText` of it as the message.
//
// `WriteText` is atomic: the text goes to a temporary file in the target's own folder, is flushed
// to the disk (fsync), then renamed over the target. Readers see either the whole old text or the
// whole new one; a failed write leaves the old file as it was and no temporary file behind (a
// process that has a file size limit must ignore SIGXFSZ, as the game does, for such a write to
// fail with `TooLarge` instead of ending the process). A
// process killed between the two leaves its temporary file, named ".<name>.tmp.<pid>.<n>";
// `RemoveLeftoverTemporaries` (the runner calls it at start) removes such files of processes that
// no longer run, and nothing else. Nothing here throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Core/Result.h"

namespace platform {

enum class FileError {
    None,
    InvalidName,   // the name was refused (see above)
    CreateFolder,  // the data folder or a sub-folder could not be created
    Open,          // the temporary file could not be created
    Write,         // writing the text failed for another reason than those below
    Sync,          // flushing the text to the disk failed
    Rename,        // the temporary file could not replace the target
    NoSpace,       // the device (or the user's disk quota) is full
    TooLarge,      // the text is larger than this process may write (its file size limit)
    ReadOnly,      // the folder may not be written: a read-only file system or no write permission
    IsFolder,      // a folder stands where the file should be
    Missing,       // reading: there is no file of that name
    Unreadable,    // reading: the name is a folder or another kind of file, or reading it failed
};

// A short English description for logs and players ("no space left on the device").
const char* FileErrorText(FileError error);

// `DataError::code` of a file failure: the kind above this base.
constexpr int kFileErrorCodeBase = 300;
inline FileError FileErrorOf(const DataError& e) {
    const int kind = e.code - kFileErrorCodeBase;
    return kind > 0 && kind < 64 ? static_cast<FileError>(kind) : FileError::None;
}
template <class T>
FileError FileErrorOf(const Result<T>& r) {
    return r.ok() ? FileError::None : FileErrorOf(r.error());
}

class Files {
public:
    // The product folder below the user's data directory.
    static constexpr const char* kProductName = "RPG Game";

    // Sets the data folder (made absolute). An empty text goes back to the default resolution.
    static void SetDataFolder(std::string folder);
    // The data folder in use: the one set, else the default resolution (cached on first use).
    static const std::string& DataFolder();
    // The folder the rules above give for this command line value, without setting it.
    static std::string ResolveDataFolder(const std::optional<std::string>& cli = std::nullopt);
    // `$GAME_ASSETS_DIR`, else the source tree's Assets folder.
    static std::string AssetsFolder();

    // Creates the data folder (and its parents) when missing; the reason when it cannot be made or
    // is not a folder.
    static Status CreateDataFolder();
    // Removes, in the data folder and its sub-folders, the temporary files that interrupted writes
    // of other (ended) processes left behind; returns how many. Other files are never touched.
    static int RemoveLeftoverTemporaries();

    // True when `name` is accepted (see above).
    static bool IsValidName(std::string_view name);
    // The data folder joined with an accepted name; nullopt for a refused one.
    static std::optional<std::string> PathOf(std::string_view name);

    // True for an existing regular file.
    static bool Exists(std::string_view name);
    // The whole file, byte for byte; `InvalidName`, `Missing` or `Unreadable` otherwise. The text
    // has `kReadPadding` bytes of capacity beyond its size, which a parser may read past its end.
    static Result<std::string> ReadText(std::string_view name);
    static constexpr size_t kReadPadding = 64;
    // A whole file given by its full path (assets, scripts), byte for byte; `Missing` or
    // `Unreadable` otherwise. For data chosen by the program, not by game data.
    static Result<std::string> ReadFileAt(const std::string& path);
    // Replaces the file with `text`, atomically (see above).
    static Status WriteText(std::string_view name, std::string_view text);
    // Removes the file; false when there was none, the name was refused or removal failed.
    static bool Delete(std::string_view name);

    // `a` and `b` with exactly one '/' between them; an empty part gives the other one unchanged.
    static std::string Join(std::string_view a, std::string_view b);
};

}  // namespace platform
