// `AssetFiles`: where the media kinds (audio clips, mixers, shaders, materials, meshes) find their
// data files below the assets folder, and the reading of those files.
//
// Asset names come from scene data, so a name may never leave its folder: an empty name, an
// absolute name, a backslash, or an empty, "." or ".." path segment is refused (no path at all).
// Subfolders are allowed ("UI/Click"). The extension is appended unless the name already ends with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The data file of an asset: `<Folder>/<subfolder>/<key><extension>`. A refused name logs
    // "[<area>] Refused <kind> name '<key>'." and a missing file "[<area>] No <kind> '<key>' (<path>)."
    static std::optional<File> ReadAsset(std::string_view area, std::string_view kind,
                                         std::string_view subfolder, std::string_view key,
                                         std::string_view extension);
    // Whole files; nothing when the file cannot be read.
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);
};

}  // namespace platform
