#include "Platform/Resources/AssetFiles.h"

#include "Platform/Files/Files.h"

namespace platform {

std::string AssetFiles::Folder() {
    return Files::AssetsFolder();
}

bool AssetFiles::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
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
    if (!name.ends_with(extension)) path += extension;
    return path;
}

std::string AssetFiles::BaseName(std::string_view name, std::string_view extension) {
    size_t slash = name.rfind('/');
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (!extension.empty() && base.ends_with(extension)) base.remove_suffix(extension.size());
    return std::string(base);
}

Result<std::vector<uint8_t>> AssetFiles::ReadBytes(const std::string& path) {
    Result<std::string> text = Files::ReadFileAt(path);
    if (!text) return text.error();
    return std::vector<uint8_t>(text->begin(), text->end());
}

Result<std::string> AssetFiles::ReadText(const std::string& path) {
    return Files::ReadFileAt(path);
}

std::string AssetFiles::KeyOf(std::string_view name, std::string_view extension) {
    std::string key(name);
    if (key.ends_with(extension)) key.resize(key.size() - extension.size());
    return key;
}

Result<AssetFiles::File> AssetFiles::ReadAsset(std::string_view kind, std::string_view subfolder,
                                               std::string_view key, std::string_view extension) {
    auto path = PathOf(subfolder, key, extension);
    if (!path) return DataError("Refused " + std::string(kind) + " name '" + std::string(key) + "'");
    auto text = ReadText(*path);
    if (!text) return DataError("No " + std::string(kind) + " '" + std::string(key) + "' (" + *path + ")");
    return File{std::move(*path), std::move(*text)};
}

std::string AssetFiles::What(const DataError& e) {
    return (e.path.empty() ? std::string() : e.path + ": ") + e.message + e.Hint();
}

std::string AssetFiles::Place(const DataError& e) {
    std::string s = e.file;
    if (e.line > 0) s.append(":").append(std::to_string(e.line)).append(":").append(std::to_string(e.column));
    return s;
}

}  // namespace platform
