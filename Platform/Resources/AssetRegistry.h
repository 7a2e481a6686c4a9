// `AssetRegistry<T>`: the named shared assets of one kind (clips, mixers, materials, meshes,
// shaders, textures), process-wide, by key: the one place such an asset is kept.
//
// An asset is there once it was put there in code (`Put`, replacing one of the same key) or loaded
// from its file by `GetOrLoad`. A load that fails keeps nothing, so a file mended later loads
// then; the loader says why it failed (the kinds log it with their file). Assets outlive worlds.
// Nothing here is thread-safe: assets are looked up on the game's one thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/Core/Result.h"

namespace platform {

template <class T>
class AssetRegistry {
public:
    static void Put(std::string key, std::shared_ptr<T> asset) {
        if (asset) Map()[std::move(key)] = std::move(asset);
    }
    // The asset kept under `key`, or null.
    static std::shared_ptr<T> Get(std::string_view key) {
        auto& map = Map();
        auto it = map.find(key);
        return it == map.end() ? nullptr : it->second;
    }
    // The asset kept under `key`, else the one `load(key)` gives (a `Result<std::shared_ptr<T>>`),
    // kept from then on; null when the load fails.
    template <class Load>
    static std::shared_ptr<T> GetOrLoad(std::string_view key, Load&& load) {
        if (std::shared_ptr<T> kept = Get(key)) return kept;
        Result<std::shared_ptr<T>> loaded = load(std::string(key));
        if (!loaded || !*loaded) return nullptr;
        Map()[std::string(key)] = *loaded;
        return *loaded;
    }
    static bool Contains(std::string_view key) { return Map().find(key) != Map().end(); }
    static size_t Count() { return Map().size(); }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    using Table = std::unordered_map<std::string, std::shared_ptr<T>, KeyHash, std::equal_to<>>;
    static Table& Map() {
        static Table table;
        return table;
    }
};

}  // namespace platform
