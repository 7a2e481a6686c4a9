/*
 * Keeps a list of keys and meshes with the latest used at the back. Find moves its hit there, and
 * Store replaces an entry of the same key, adds the new one and then trims from the front. A mesh
 * released by its last surface therefore stays at least until a later Store or a Clear.
 */
#include "Platform/Navigation/NavMeshCache.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Entry {
    uint64_t key;
    std::shared_ptr<const NavMeshData> mesh;  // null: the key gives no mesh
};

// Most recently used last.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

int g_builds = 0;

// Drops the oldest entries that no surface holds beyond the few kept.
void Trim() {
    std::vector<Entry>& entries = Entries();
    // A use_count of 1 means that the list alone holds the mesh. With six unused entries, the two
    // nearest the front go.
    size_t unused = 0;
    for (const Entry& e : entries)
        if (!e.mesh || e.mesh.use_count() == 1) ++unused;
    for (size_t i = 0; i < entries.size() && unused > NavMeshCache::kKeptUnused;) {
        const Entry& e = entries[i];
        if (!e.mesh || e.mesh.use_count() == 1) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            --unused;
        } else {
            ++i;
        }
    }
}

}  // namespace

std::optional<std::shared_ptr<const NavMeshData>> NavMeshCache::Find(uint64_t key) {
    std::vector<Entry>& entries = Entries();
    auto it = std::find_if(entries.begin(), entries.end(), [key](const Entry& e) { return e.key == key; });
    if (it == entries.end()) return std::nullopt;
    Entry found = std::move(*it);
    entries.erase(it);
    entries.push_back(found);
    return found.mesh;
}

void NavMeshCache::Store(uint64_t key, std::shared_ptr<const NavMeshData> mesh) {
    std::vector<Entry>& entries = Entries();
    std::erase_if(entries, [key](const Entry& e) { return e.key == key; });
    entries.push_back({key, std::move(mesh)});
    Trim();
}

// Leaves the build count as it is, so compare counts taken before and after.
void NavMeshCache::Clear() {
    Entries().clear();
}

int NavMeshCache::buildCount() {
    return g_builds;
}

void NavMeshCache::NoteBuild() {
    ++g_builds;
}

}  // namespace platform
