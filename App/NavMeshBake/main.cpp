// `navmesh-bake`: writes the navigation mesh bakes of every shipped scene into
// <assets>/NavMeshes (see Platform/Navigation/NavMeshBake.h) and removes the bakes no scene uses.
// A bake that is already there and reads back whole is kept unless `--force` is given; the build
// runs this whenever a scene or a template changed. `--quiet` prints only errors.
// Exit status: 0 done, 1 a scene did not load or a file could not be written, 2 bad arguments.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <system_error>

#include <unistd.h>

#include "Platform/Core/Log.h"
#include "Platform/Files/Files.h"
#include "Platform/Navigation/NavMeshBake.h"
#include "Platform/Navigation/SceneNavMeshes.h"
#include "Platform/Scenes/SceneRegistry.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Temporary file beside the target, then a rename: a reader never sees half a bake.
bool WriteAtomically(const fs::path& target, const std::string& bytes, std::string& why) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    std::string tempName = ".";
    tempName += target.filename().string();
    tempName += ".tmp.";
    tempName += std::to_string(::getpid());
    const fs::path temp = target.parent_path() / tempName;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            why = "cannot write " + temp.string();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        why = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool force = false, quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--force") {
            force = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            std::cerr << "usage: navmesh-bake [--force] [--quiet]\n";
            return 2;
        }
    }
    // Loading a scene wakes its objects: keep them away from the player's data folder.
    std::error_code ec;
    const fs::path data = fs::temp_directory_path(ec) / ("navmesh-bake." + std::to_string(::getpid()));
    Files::SetDataFolder(data.string());
    Log::SetConsole(true, LogLevel::Error);

    const fs::path folder = fs::path(Files::AssetsFolder()) / "NavMeshes";
    std::set<std::string> used;
    int failures = 0;
    for (const std::string& scene : SceneRegistry::SceneNames()) {
        Result<std::vector<SceneNavMesh>> meshes = SceneNavMeshes::Of(scene);
        if (!meshes) {
            std::cerr << "navmesh-bake: " << meshes.error().ToString() << "\n";
            ++failures;
            continue;
        }
        for (const SceneNavMesh& m : *meshes) {
            const uint64_t key = m.input.Key();
            const std::string name = NavMeshBake::FileName(key);
            used.insert(fs::path(name).filename().string());
            const std::string who = scene + "/" + m.surface;
            if (!force) {
                NavMeshBake::ReadOutcome old = NavMeshBake::Read(key);
                if (old.found && old.tile) {
                    if (!quiet) std::cout << who << ": " << name << " is current\n";
                    continue;
                }
            }
            NavMeshBuilder::Result built = NavMeshBuilder::Build(m.input, who);
            if (built.outcome != NavMeshBuilder::Outcome::Built) {
                // Nothing walkable (or a failed build): the game builds, and finds the same.
                if (!quiet) std::cout << who << ": no walkable polygon, nothing to bake\n";
                continue;
            }
            std::string why;
            if (!WriteAtomically(folder / fs::path(name).filename(), NavMeshBake::Encode(key, built.tile),
                                 why)) {
                std::cerr << "navmesh-bake: " << who << ": " << why << "\n";
                ++failures;
                continue;
            }
            if (!quiet) std::cout << who << ": wrote " << name << " (" << built.tile.size() << " bytes)\n";
        }
    }
    // Bakes of ground or settings that no scene has any more.
    if (failures == 0 && fs::is_directory(folder, ec)) {
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
            const std::string file = e.path().filename().string();
            if (e.path().extension() == ".navmesh" && !used.count(file)) {
                fs::remove(e.path(), ec);
                if (!quiet) std::cout << "removed NavMeshes/" << file << "\n";
            }
        }
    }
    fs::remove_all(data, ec);
    return failures ? 1 : 0;
}
