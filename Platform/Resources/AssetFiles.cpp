/*
 * Turns asset names into paths under the assets folder and reads the files. ReadAsset is the full
 * route: PathOf checks the name and builds the path, ReadText loads it, and each failure is logged
 * with the caller's area and kind. The single steps log nothing themselves, so a caller that uses
 * them directly decides whether to report.
 */
#include "Platform/Resources/AssetFiles.h"

#include <fstream>
#include <iterator>

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"

namespace platform {

std::string AssetFiles::Folder() {
    return Files::AssetsFolder();
}

bool AssetFiles::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    // Runs while start equals the size too, so that the empty segment after a trailing slash is
    // seen: "a/" is refused, "a/b" passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    for (char c : name)
        if (c == '\\' || c == '\0') return false;
    return true;
}

std::optional<std::string> AssetFiles::PathOf(std::string_view subfolder, std::string_view name,
                                              std::string_view extension) {
    if (!IsSafeName(name)) return std::nullopt;
    std::string path = Folder();
    path += '/';
    path += subfolder;
    path += '/';
    path += name;
    // "Wall" and "Wall.mesh.json" give the same path when the extension is ".mesh.json".
    if (!name.ends_with(extension)) path += extension;
    return path;
}

std::string AssetFiles::BaseName(std::string_view name, std::string_view extension) {
    size_t slash = name.rfind('/');
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    // "Walls/Brick.png" with ".png" gives "Brick"; another extension stays in the name.
    if (!extension.empty() && base.ends_with(extension)) base.remove_suffix(extension.size());
    return std::string(base);
}

std::optional<std::vector<uint8_t>> AssetFiles::ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. An empty file gives an empty vector, not nullopt.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> AssetFiles::ReadText(const std::string& path) {
    return Files::ReadFileAt(path);
}

std::string AssetFiles::KeyOf(std::string_view name, std::string_view extension) {
    std::string key(name);
    // Removes the extension once and keeps folders, unlike BaseName. A name that is only the
    // extension becomes empty, which PathOf then refuses.
    if (key.ends_with(extension)) key.resize(key.size() - extension.size());
    return key;
}

std::optional<AssetFiles::File> AssetFiles::ReadAsset(std::string_view area, std::string_view kind,
                                                      std::string_view subfolder, std::string_view key,
                                                      std::string_view extension) {
    auto path = PathOf(subfolder, key, extension);
    if (!path) {
        Log::Error("[{0}] Refused {1} name '{2}'.", area, kind, key);
        return std::nullopt;
    }
    auto text = ReadText(*path);
    if (!text) {
        Log::Error("[{0}] No {1} '{2}' ({3}).", area, kind, key, *path);
        return std::nullopt;
    }
    // The path goes back with the text so that callers can name the file when its content turns
    // out to be damaged.
    return File{std::move(*path), std::move(*text)};
}

}  // namespace platform
