// `NavMeshCache`: the navigation meshes built or read in this run, by build key
// (`NavMeshInput::Key`), so that a scene loaded again, or a second surface over the same ground,
// gets its mesh without a build. An entry may also record that a key gives no mesh.
//
// The meshes in use stay in the cache as long as some surface holds them; of the others, the most
// recently used few are kept (a scene left for the menu finds its mesh on its return).
// Process-wide and single-threaded, like the rest of the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/Navigation/NavMeshBuilder.h"

namespace platform {

class NavMeshCache {
public:
    static constexpr size_t kKeptUnused = 4;

    // nullopt when the key is unknown; a null mesh when the key is known to give none.
    static std::optional<std::shared_ptr<const NavMeshData>> Find(uint64_t key);
    static void Store(uint64_t key, std::shared_ptr<const NavMeshData> mesh);
    // Forgets everything (tests that count builds).
    static void Clear();
    // Full builds done in this run (cache and bakes missed).
    static int buildCount();
    static void NoteBuild();
};

}  // namespace platform
