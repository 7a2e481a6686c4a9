// `AssetFiles`: where the media kinds (audio clips, mixers, shaders, materials, meshes) find their
// data files below the assets folder, and the reading of those files.
//
// Asset names come from scene data, so a name may never leave its folder: an empty name, an
// absolute name, a backslash, or an empty, "." or ".." path segment is refused (no path at all).
// Subfolders are allowed ("UI/Click"). The extension is appended unless the name already ends with it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/Result.h"

namespace platform {

class AssetFiles {
public:
    // The assets folder (`Files::AssetsFolder`).
    static std::string Folder();
    // `<Folder>/<subfolder>/<name><extension>`, or nothing for a name that is refused.
    static std::optional<std::string> PathOf(std::string_view subfolder, std::string_view name,
                                             std::string_view extension);
    static bool IsSafeName(std::string_view name);
    // The last path segment of a name without the extension ("UI/Click.wav" -> "Click").
    static std::string BaseName(std::string_view name, std::string_view extension);
    // `name` without `extension` when it ends with it: the key assets are registered under.
    static std::string KeyOf(std::string_view name, std::string_view extension);
    struct File {
        std::string path;
        std::string text;
    };
    // The data file of an asset: `<Folder>/<subfolder>/<key><extension>`. Fails with "Refused
    // <kind> name '<key>'" for a refused name and "No <kind> '<key>' (<path>)" for a missing file.
    static Result<File> ReadAsset(std::string_view kind, std::string_view subfolder, std::string_view key,
                                  std::string_view extension);
    // An asset of a kind described by a JSON file: `<subfolder>/<key><extension>` read and given
    // to `T::FromText(text, key, path)`. A refused name and a missing file are logged as
    // `ReadAsset` says them, a damaged file as "<File> file <path>:<line>:<column> is damaged:
    // <what>", each as "[<area>] ...".
    template <class T>
    static Result<std::shared_ptr<T>> LoadJsonAsset(std::string_view area, std::string_view kind,
                                                    std::string_view file, std::string_view subfolder,
                                                    const std::string& key, std::string_view extension) {
        Result<File> read = ReadAsset(kind, subfolder, key, extension);
        if (!read) {
            Log::Error("[{0}] {1}.", area, read.error().message);
            return read.error();
        }
        Result<std::shared_ptr<T>> asset = T::FromText(read->text, key, read->path);
        if (!asset)
            Log::Error("[{0}] {1} file {2} is damaged: {3}.", area, file, Place(asset.error()),
                       What(asset.error()));
        return asset;
    }
    // "<file>:<line>:<column>" of a data error, as far as it is known, and the rest of it (the
    // field's path, the message, the nearest names), for the "<file> is damaged: <what>" lines.
    static std::string Place(const DataError& e);
    static std::string What(const DataError& e);
    // Whole files (Files.h: `Missing` or `Unreadable` otherwise).
    static Result<std::vector<uint8_t>> ReadBytes(const std::string& path);
    static Result<std::string> ReadText(const std::string& path);
};

}  // namespace platform
