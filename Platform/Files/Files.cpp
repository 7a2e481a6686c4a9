/*
 * Resolves one process-wide data folder and reads, replaces, deletes and sweeps files below it.
 * Calls that take a name go through `PathOf`, which refuses bad names before the disk is touched;
 * `ReadFileAt` takes a path as it is. `WriteText` leaves the work to `WriteFile` and turns the
 * returned `FileError` into a `DataError` through `Failure`. The temporary name built in
 * `WriteFile` and the parser `IsOurTemporary` must stay in step, or leftovers are no longer
 * recognised. The cached folder is plain shared state, so set it before other threads use `Files`.
 */
#include "Platform/Files/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// `resolved` says whether `folder` holds an answer; while it is false, the next `DataFolder` call
// works the folder out again.
struct FolderState {
    std::string folder;
    bool resolved = false;
};

FolderState& State() {
    static FolderState s;
    return s;
}

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Works on the text and the current directory, so the folder need not exist and links are not
// resolved. "/data/x/../saves/" becomes "/data/saves"; the root "/" keeps its slash. A later
// change of the working directory does not move the result.
std::string MakeAbsolute(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(folder), ec);
    if (ec) return folder;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string HomeFolder() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    // Without `HOME` the user database is asked. Its record is in storage that a later call may
    // overwrite, so the path is copied out at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

// Writes all of `text`, retrying after interruptions and short writes.
bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // Interrupted before a byte was written: `p` and `left` still hold, so the same call
            // is repeated.
            if (errno == EINTR) continue;
            return false;
        }
        // A short write moves on by what was taken: of 10000 bytes with 4096 written, 5904 remain
        // for the next round.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The error of a failed step, from `errno`: the reasons a player can act on have their own values.
FileError FromErrno(FileError otherwise) {
    // Reads `errno` as the failed call left it, so no other call may come between. `otherwise`
    // names the step: EIO from fsync ends up as `Sync`.
    switch (errno) {
        case ENOSPC:
        case EDQUOT:
            return FileError::NoSpace;
        case EFBIG:
            return FileError::TooLarge;
        case EROFS:
        case EACCES:
        case EPERM:
            return FileError::ReadOnly;
        case EISDIR:
            return FileError::IsFolder;
        default:
            return otherwise;
    }
}

// Makes the rename itself durable; a failure here does not undo the write, so it is not reported.
void SyncFolder(const fs::path& folder) {
    // The new name is an entry of the folder, which flushing the file itself does not cover.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// ".<name>.tmp.<pid>.<n>" with a non-empty name and decimal pid and n: the temporary name that
// `WriteText` makes. The pid comes back in `pid`.
bool IsOurTemporary(std::string_view file, long& pid) {
    if (file.size() < 8 || file.front() != '.') return false;
    auto digits = [](std::string_view s) {
        // Eighteen digits fit a 64-bit long, so `std::stol` below cannot throw for range.
        if (s.empty() || s.size() > 18) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    // Parsed from the right, since the name itself may hold dots. In ".save.json.tmp.812.3" the
    // last dot is at 18, the pid's dot at 14, and the four characters before that are ".tmp".
    size_t lastDot = file.rfind('.');
    if (lastDot == std::string_view::npos || !digits(file.substr(lastDot + 1))) return false;
    // If the only dot is the leading one, `lastDot - 1` wraps to npos and finds that dot again;
    // the position check below then refuses the name.
    size_t pidDot = file.rfind('.', lastDot - 1);
    if (pidDot == std::string_view::npos || !digits(file.substr(pidDot + 1, lastDot - pidDot - 1)))
        return false;
    constexpr std::string_view kTmp = ".tmp";
    // A dot, one name character and ".tmp" take six characters, so the pid's dot cannot stand
    // before index 6.
    if (pidDot < 1 + 1 + kTmp.size() || file.substr(pidDot - kTmp.size(), kTmp.size()) != kTmp) return false;
    pid = std::stol(std::string(file.substr(pidDot + 1, lastDot - pidDot - 1)));
    return true;
}

// The code is the base plus the enumerator's position, `Missing` giving 300 + 11 = 311.
// `FileErrorOf` reverses this, so reordering `FileError` changes the codes.
DataError Failure(FileError e, std::string file) {
    return DataError(FileErrorText(e), kFileErrorCodeBase + static_cast<int>(e)).InFile(std::move(file));
}

bool ProcessRuns(long pid) {
    // `kill` takes 0 and negative numbers as process groups, and a number too large for `pid_t`
    // would be cut to another pid.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // Signal 0 only tests for existence and delivers nothing. EPERM means that the process exists
    // but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The atomic write, with its reason when it fails.
FileError WriteFile(std::string_view name, std::string_view text);

}  // namespace

Status Files::CreateDataFolder() {
    const std::string& folder = DataFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return DataError(ec.message(), kFileErrorCodeBase + static_cast<int>(FileError::CreateFolder))
            .InFile(folder);
    // Checked separately, so that success means a folder really stands at the path.
    if (!fs::is_directory(folder, ec))
        return DataError("it is not a folder", kFileErrorCodeBase + static_cast<int>(FileError::CreateFolder))
            .InFile(folder);
    return {};
}

int Files::RemoveLeftoverTemporaries() {
    std::error_code ec;
    const std::string& folder = DataFolder();
    if (!fs::is_directory(folder, ec)) return 0;
    int removed = 0;
    const pid_t self = ::getpid();
    // Symlinked folders are not followed, so nothing outside the data folder is ever looked at.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    // An error while walking ends the sweep; the files removed up to then still count.
    for (; !ec && it != end; it.increment(ec)) {
        if (it.depth() > 16) {
            // Entries directly in the data folder have depth 0. An entry at depth 17 is passed
            // over and, if it is a folder, not entered.
            it.disable_recursion_pending();
            continue;
        }
        // Kept apart from `ec`, which the loop tests: a failed query on one entry must not end the
        // whole sweep.
        std::error_code sec;
        if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
        long pid = 0;
        if (!IsOurTemporary(it->path().filename().string(), pid)) continue;
        if (pid == self || ProcessRuns(pid)) continue;  // a write that may still be under way
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

const char* FileErrorText(FileError error) {
    switch (error) {
        case FileError::None:
            return "no error";
        case FileError::InvalidName:
            return "invalid file name";
        case FileError::CreateFolder:
            return "the folder could not be created";
        case FileError::Open:
            return "the temporary file could not be created";
        case FileError::Write:
            return "writing failed";
        case FileError::Sync:
            return "flushing to the disk failed";
        case FileError::Rename:
            return "the file could not be replaced";
        case FileError::NoSpace:
            return "no space left on the device";
        case FileError::TooLarge:
            return "the file is larger than this process may write";
        case FileError::ReadOnly:
            return "the folder is read-only";
        case FileError::IsFolder:
            return "a folder stands where the file should be";
        case FileError::Missing:
            return "there is no such file";
        case FileError::Unreadable:
            return "the file cannot be read";
    }
    // Reached by values without an enumerator: `FileErrorOf` casts any kind from 1 to 63, for
    // instance 40.
    return "unknown error";
}

void Files::SetDataFolder(std::string folder) {
    FolderState& s = State();
    if (folder.empty()) {
        s.folder.clear();
        s.resolved = false;
        return;
    }
    s.folder = MakeAbsolute(folder);
    s.resolved = true;
}

// The reference is to the shared string itself, so a later `SetDataFolder` changes the text behind
// it; copy it to keep the old value.
const std::string& Files::DataFolder() {
    FolderState& s = State();
    if (!s.resolved) {
        s.folder = MakeAbsolute(ResolveDataFolder());
        s.resolved = true;
    }
    return s.folder;
}

// The result may be relative when it comes from `cli` or `GAME_DATA_DIR`; `DataFolder` makes it
// absolute. With only `HOME` set to "/home/u" it is "/home/u/.local/share/RPG Game".
std::string Files::ResolveDataFolder(const std::optional<std::string>& cli) {
    if (cli && !cli->empty()) return *cli;
    if (std::string env = EnvOrEmpty("GAME_DATA_DIR"); !env.empty()) return env;
    if (std::string xdg = EnvOrEmpty("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return Join(xdg, kProductName);
    return Join(Join(HomeFolder(), ".local/share"), kProductName);
}

std::string Files::AssetsFolder() {
    if (std::string env = EnvOrEmpty("GAME_ASSETS_DIR"); !env.empty()) return env;
    return GAME_SOURCE_DIR "/Assets";
}

bool Files::IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // A C path ends at the first NUL, so the file opened would differ from the name checked here.
    if (name.find('\0') != std::string_view::npos) return false;
    // Compares whole components: "a/../b" is refused at its second part, while "..a" passes. An
    // empty or "." part is refused only at the end, so "a//b" passes and "a/" does not.
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) return !part.empty() && part != ".";
        start = slash + 1;
    }
}

std::optional<std::string> Files::PathOf(std::string_view name) {
    if (!IsValidName(name)) return std::nullopt;
    return Join(DataFolder(), name);
}

bool Files::Exists(std::string_view name) {
    auto path = PathOf(name);
    if (!path) return false;
    std::error_code ec;
    return fs::is_regular_file(*path, ec);
}

Result<std::string> Files::ReadText(std::string_view name) {
    auto path = PathOf(name);
    if (!path) return Failure(FileError::InvalidName, std::string(name));
    return ReadFileAt(*path);
}

Result<std::string> Files::ReadFileAt(const std::string& path) {
    std::error_code ec;
    // Tested before opening, because opening a folder as a stream can succeed and opening a pipe
    // can block.
    if (!fs::is_regular_file(path, ec))
        return Failure(fs::exists(path, ec) ? FileError::Unreadable : FileError::Missing, path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure(FileError::Unreadable, path);
    // Read straight into the text, leaving room after it for a parser's padding (a JSON document
    // then takes the text over without copying it); a file that grew meanwhile is read on in blocks.
    std::string text;
    const auto size = fs::file_size(path, ec);
    if (!ec) {
        // Reserving first lets the resize keep the spare room: a 1000-byte file gets a capacity of
        // at least 1064. If only 900 bytes arrive, the text shrinks to 900.
        text.reserve(static_cast<size_t>(size) + kReadPadding);
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    char block[1 << 16];
    // The last block is usually short, which fails the read but leaves a count. With 70000 bytes
    // left, 65536 are appended, then 4464, and a count of 0 ends the loop. If the size query
    // failed, the whole file is read here.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        text.append(block, static_cast<size_t>(in.gcount()));
    // Reaching the end sets eof and fail, not bad, so this catches real read errors only.
    if (in.bad()) return Failure(FileError::Unreadable, path);
    return text;
}

Status Files::WriteText(std::string_view name, std::string_view text) {
    const FileError e = WriteFile(name, text);
    if (e == FileError::None) return {};
    // A refused name has no path, so the error carries the name as given.
    return Failure(e, PathOf(name).value_or(std::string(name)));
}

namespace {

FileError WriteFile(std::string_view name, std::string_view text) {
    auto pathText = Files::PathOf(name);
    if (!pathText) return FileError::InvalidName;
    fs::path target(*pathText);
    fs::path folder = target.parent_path();

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) return FileError::CreateFolder;

    // A name of our own next to the target: same file system, so the rename is atomic.
    static std::atomic<unsigned> counter{0};
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        std::ostringstream tempName;
        // The pid separates processes and the atomic counter separates threads. The counter moves
        // on with each attempt, so a stale file with the same name costs one attempt.
        tempName << '.' << target.filename().string() << ".tmp." << ::getpid() << '.' << counter++;
        temp = folder / tempName.str();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // O_EXCL refuses an existing file instead of reusing it. Only that case is worth another
        // name; other errors would repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return FromErrno(FileError::Open);

    // The reason is taken from `errno` before the clean-up, which may change it.
    auto fail = [&](FileError otherwise) {
        const FileError e = FromErrno(otherwise);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return e;
    };
    if (!WriteAll(fd, text)) return fail(FileError::Write);
    // Has to come before the rename, or a crash could leave the target's name on incomplete text.
    if (::fsync(fd) != 0) return fail(FileError::Sync);
    int closed = ::close(fd);
    // Marks the descriptor as gone before the result is judged, so `fail` does not close a number
    // that another thread may have received since. Closing can itself report a delayed write
    // error.
    fd = -1;
    if (closed != 0) return fail(FileError::Write);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(FileError::Rename);
    SyncFolder(folder);
    return FileError::None;
}

}  // namespace

bool Files::Delete(std::string_view name) {
    auto path = PathOf(name);
    if (!path) return false;
    std::error_code ec;
    // The first test follows links, so a dangling link or one to a folder passes only by the
    // second. `unlink` removes the link, not what it points to.
    if (!fs::is_regular_file(*path, ec) && !fs::is_symlink(*path, ec)) return false;
    return ::unlink(path->c_str()) == 0;
}

// "/data/" and "/a" give "/data/a". The root keeps its slash and gets no second one, so "/" and
// "x" give "/x".
std::string Files::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

}  // namespace platform
